// The hit flash goes through a property block: read the renderer's overrides once, set
// "_HitEffectBlend", apply; only an applied block changes what is drawn.

#include "platform/render/MaterialPropertyBlock.h"

#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"

namespace marimo {
namespace {

using MaterialPropertyBlockTest = RenderFixture;

TEST_F(MaterialPropertyBlockTest, AppliedBlockFlashesTheSprite) {
    auto& sr = AddSprite("unit", SolidSprite({255, 0, 0, 255}), {0, 0, 0});
    sr.SetFloat("_Outline", 2.0f);  // an override already there
    MaterialPropertyBlock mpb;
    sr.GetPropertyBlock(mpb);  // on creation
    EXPECT_FLOAT_EQ(mpb.GetFloat("_Outline"), 2.0f);
    const glm::vec3 c = camera->WorldToScreenPoint({0, 0, 0});
    struct Step {
        float blend;
        bool apply;
        int minGreen, maxGreen;  // red sprite: green grows with the flash
    } steps[] = {
        {1.0f, false, 0, 3},     // set but not applied: no flash yet
        {1.0f, true, 252, 255},  // applied
        {0.5f, true, 120, 135},  // a tween step later
        {0.0f, true, 0, 3},      // faded out
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.blend << (s.apply ? " applied" : " not applied"));
        mpb.SetFloat(SpriteRenderer::HIT_EFFECT_BLEND, s.blend);
        if (s.apply) sr.SetPropertyBlock(mpb);
        Draw();
        Rgba p = At(c);
        EXPECT_GE(p.g, s.minGreen) << p;
        EXPECT_LE(p.g, s.maxGreen) << p;
        EXPECT_FLOAT_EQ(sr.GetFloat("_Outline"), 2.0f) << "the overrides read in are kept";
    }
}

TEST_F(MaterialPropertyBlockTest, BlocksAreWholeCopiesEachWay) {
    auto& sr = AddSprite("unit", SolidSprite({255, 0, 0, 255}), {0, 0, 0});
    sr.SetFloat(SpriteRenderer::HIT_EFFECT_BLEND, 0.7f);
    MaterialPropertyBlock block;
    block.SetFloat("_Stale", 1.0f);
    sr.GetPropertyBlock(block);
    EXPECT_FALSE(block.HasFloat("_Stale")) << "reading replaces what the block held";
    EXPECT_FLOAT_EQ(block.GetFloat(SpriteRenderer::HIT_EFFECT_BLEND), 0.7f);
    EXPECT_FLOAT_EQ(block.GetFloat("_Unset"), 0.0f);

    sr.SetFloat(SpriteRenderer::HIT_EFFECT_BLEND, 0.2f);
    EXPECT_FLOAT_EQ(block.GetFloat(SpriteRenderer::HIT_EFFECT_BLEND), 0.7f) << "a block is a copy";

    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    sr.SetPropertyBlock(block);
    EXPECT_FALSE(sr.HasFloat(SpriteRenderer::HIT_EFFECT_BLEND)) << "an empty block clears the overrides";
    Draw();
    EXPECT_TRUE(Near(At(camera->WorldToScreenPoint({0, 0, 0})), {255, 0, 0, 255}));
}

}  // namespace
}  // namespace marimo

// The HUD lies over everything placed over the world: a unit's health gauge that walks under the
// pause button or a blessing button is hidden by it, never drawn across it, in a first run and
// in a run started again from the pause menu.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "combat/GaugeValue.h"
#include "content/GameContent.h"
#include "flow/FlowHost.h"
#include "flow/PauseMenu.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/backend/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/RectTransform.h"
#include "presentation/Gauge.h"
#include "presentation/UISpaceCoordinator.h"
#include "support/ThrownMessage.h"
#include "upgrades/blessings/BlessButtonBase.h"

namespace marimo {
namespace {

// The render size is also the row width that PixelAt counts with, so both must come from these
// constants.
constexpr int W = 540;
constexpr int H = 960;

struct HudOverWorldTest : ::testing::Test {
    TestWorld world;
    RenderSystem* render = nullptr;
    std::shared_ptr<GameContent> content;
    std::vector<uint8_t> pixels;

    void SetUp() override {
        Platform::Install(world);
        render = &RenderSystem::Install(world, W, H);
        world.SetDrawingEnabled(true);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
        // A first run opens the tutorial and holds the game, so it is marked as seen before the
        // scene loads. The key comes from the content, which must be loaded by then.
        Settings::Shared().SetInt(content->tutorial->seenKey, 1);
        FlowHost::Start(world, {true, "", ""}, content->flow);
        content->RegisterScenes(world);
        world.LoadScene("MainScene");
        world.StepFrames(3);
    }
    std::array<uint8_t, 3> PixelAt(glm::vec2 p) {
        // A frame is drawn first, so that a change made just before the call is in the picture.
        world.StepFrames(1);
        pixels = render->GetGraphics().ReadPixels();
        // Four bytes a pixel, row after row: (270, 48) starts at (48 * 540 + 270) * 4 = 104760.
        // The point must lie on the screen, as the index is not checked.
        const size_t i = (size_t(p.y) * W + size_t(p.x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static glm::vec2 CentreOnScreen(const GameObject& o) {
        // Corners 0 and 2 lie opposite each other, so their mean is the centre.
        const auto c = o.GetComponent<RectTransform>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // One unit's gauge, let go of its unit and made large, so it covers what it is put over.
    GameObject& LooseGauge() {
        for (GaugeValue* g : world.FindObjectsOfType<GaugeValue>())
            if (Gauge* gauge = g->GaugeInstance()) {
                // Left enabled, the coordinator would go on placing the gauge by its unit and undo
                // the position the test gives it.
                gauge->GetComponent<UISpaceCoordinator>()->SetEnabled(false);
                gauge->transform().SetLocalScale(glm::vec3(3.0f, 6.0f, 1.0f));
                return gauge->gameObject();
            }
        throw std::logic_error("no unit shows a health gauge");
    }
    // Compares the pixel at each control's centre with the gauge hidden and then with the gauge on
    // that spot; equal colours mean that nothing of it shows through. A failed ASSERT leaves this
    // helper but not the test that called it.
    void ExpectHudOver(GameObject& gauge) {
        std::vector<std::string> controls = {"PauseButton"};
        for (BlessButtonBase* b : world.FindObjectsOfType<BlessButtonBase>()) controls.push_back(b->gameObject().Name());
        // PauseButton is in the list from the start, so more than one entry proves that at least
        // one blessing button was found.
        ASSERT_GT(controls.size(), 1u) << "the blessing row is missing";
        for (const std::string& name : controls) {
            SCOPED_TRACE(name);
            GameObject* control = world.FindObject(name);
            ASSERT_NE(control, nullptr);
            const glm::vec2 centre = CentreOnScreen(*control);
            gauge.SetActive(false);
            const auto alone = PixelAt(centre);
            gauge.SetActive(true);
            glm::vec2 local;
            // The gauge is placed relative to its parent, so the control's centre on the screen is
            // first turned into the parent's own coordinates.
            ASSERT_TRUE(gauge.transform().Parent()->gameObject().GetComponent<RectTransform>()->ScreenPointToLocalPoint(
                centre, local));
            gauge.transform().SetLocalPosition(glm::vec3(local, 0.0f));
            const auto over = PixelAt(centre);
            EXPECT_EQ(over, alone) << "a unit's gauge shows through at " << centre.x << "," << centre.y;
        }
    }
};

TEST_F(HudOverWorldTest, AGaugeUnderAHudControlIsHiddenByIt) {
    ExpectHudOver(LooseGauge());

    auto* menu = world.FindObjectOfType<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    menu->Open();
    menu->_OnClickRestart();
    world.StepFrames(3);
    SCOPED_TRACE("after a restart");
    // The restart builds the scene anew, so a gauge is looked up again; the one from the first run
    // belonged to the old scene.
    ExpectHudOver(LooseGauge());
}

// The two layers' orders are designer data; the one over the world may never reach the HUD's.
TEST(WorldUiLayerData, MustLieUnderTheHud) {
    // The two orders are the values that vary; the rest is a complete play scene, so that a
    // refusal can come from nothing else.
    const auto read = [](int world, int hud) {
        const std::string json = R"({"startingSquad": ["marimo_brawler"], "startingRadius": 1, "cursorStart": [0, 0],
            "cursorSprite": "cursor", "cursorScale": 1, "campSprite": "camp_marker", "campScale": 1,
            "hudSortingOrder": )" + std::to_string(hud) + R"(, "worldUiSortingOrder": )" + std::to_string(world) +
                                 R"(, "buttonSound": "button", "cameraTilt": -35, "cameraSize": 6, "cameraDistance": 20})";
        return PlaySceneData::Read(DataFile::Parse(json, "play.json").Root());
    };
    EXPECT_EQ(read(-10, 0).worldUiSortingOrder, -10);
    // Equal orders are refused like reversed ones: the world's layer must be strictly lower, so 0
    // under 0 fails where -10 under 0 passes.
    for (auto [world, hud] : {std::pair{0, 0}, std::pair{5, 0}}) {
        const std::string message = testing::ThrownMessage<DataError>([&] { read(world, hud); });
        EXPECT_NE(message.find("play.json"), std::string::npos) << message;
        EXPECT_NE(message.find("worldUiSortingOrder"), std::string::npos) << message;
        EXPECT_NE(message.find("below hudSortingOrder"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace marimo

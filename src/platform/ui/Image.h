#pragma once
// A sprite (or a flat colour when none is set) stretched over the element's rectangle. A filled
// image shows only `fillAmount` of itself: horizontally from its left or right edge, or as a
// radial sweep around its centre starting at one edge's middle.
//
// The sprite may be named instead of given; it is then fetched from the SpriteLibrary when
// first drawn, so screens can be built without a graphics device (headless runs).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Radial360 };
    // Horizontal: Left, Right. Radial360: Bottom, Right, Top, Left (where the sweep starts).
    enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 2, RadialRight = 1, RadialLeft = 3 };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    const std::string& SpriteName() const { return spriteName_; }
    void SetSpriteName(std::string name);

    Type GetType() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int FillOriginIndex() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { fillOrigin_ = static_cast<int>(origin); }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { fillClockwise_ = on; }
    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1; NaN counts as 0.
    void SetFillAmount(float amount);

    // The triangles (a plain list) covering what is shown, in the element's space.
    void BuildMesh(const UIRect& rect, std::vector<glm::vec2>& positions) const;

    void Draw(const UIDrawContext& context) override;

private:
    void BuildHorizontal(const UIRect& r, std::vector<glm::vec2>& out) const;
    void BuildRadial(const UIRect& r, std::vector<glm::vec2>& out) const;

    std::shared_ptr<Sprite> sprite_;
    std::string spriteName_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
};

}  // namespace marimo

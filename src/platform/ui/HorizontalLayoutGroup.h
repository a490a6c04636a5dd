#pragma once
// Lays its active children out in a row, left to right in hierarchy order, each keeping its own
// width, centred vertically in the padded area (or stretched to it with `childControlHeight`).
// Children made or removed at run time take their places the next time the UI lays out (before
// presses are routed and before drawing) or at once through LayoutNow. Children being
// destroyed are left out.

#include <vector>

#include "platform/core/ClassState.h"
#include "platform/core/Component.h"

namespace marimo {

// How the row lays its children out, in layer units; a screen's data may hold it whole.
struct HorizontalLayoutGroupDef {
    enum class Alignment { Left, Center, Right };

    float spacing = 0.0f;  // between two children
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    Alignment childAlignment = Alignment::Left;
    bool childControlHeight = false;
};

class HorizontalLayoutGroup : public Component, public HorizontalLayoutGroupDef {
public:
    using Def = HorizontalLayoutGroupDef;

    void LayoutNow();

    // The groups active in the hierarchy and enabled, in no set order: the UI lays these out
    // without walking every element for them.
    static const std::vector<HorizontalLayoutGroup*>& ActiveGroups() { return active_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    size_t activeIndex_ = kNotActive;

    static constexpr size_t kNotActive = static_cast<size_t>(-1);
    static inline std::vector<HorizontalLayoutGroup*> active_;
    static const ClassReset classReset_;
};

}  // namespace marimo

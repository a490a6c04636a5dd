/*
 * Fits the guide panel to its text and drives its animation through two triggers. Each reference
 * is checked before use, so a missing animator still leaves the text updated.
 */
#include "upgrades/blessings/GuideViewer.h"

#include <algorithm>

#include "platform/core/ClassState.h"
#include "platform/render/Animator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace marimo {

const ClassReset GuideViewer::reset_([] { current_.Reset(); });

void GuideViewer::Show(const std::string& str) {
    if (Text* text = _text.Get()) {
        text->SetText(str);
        if (RectTransform* panel = _panel.Get()) {
            // Measured after SetText, so the height belongs to the new text: 40 units with a
            // padding of 8 give 56, or 60 if that is the minimum.
            const float height = std::max(_minHeight, text->PreferredSize().y + 2.0f * _padding.y);
            panel->SetSizeDelta({panel->SizeDelta().x, height});
        }
    }
    if (Animator* animator = _animator.Get()) animator->SetTrigger(SHOW_TRIGGER);
}

void GuideViewer::Hide() {
    if (Animator* animator = _animator.Get()) animator->SetTrigger(HIDE_TRIGGER);
}

void GuideViewer::OnEnable() { current_ = this; }

void GuideViewer::OnDisable() { current_.Reset(); }

}  // namespace marimo

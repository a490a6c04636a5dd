#include "upgrades/blessings/GuideViewer.h"

#include <algorithm>

#include "platform/core/ClassState.h"
#include "platform/render/Animator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace marimo {

const ClassReset GuideViewer::reset_([] { current_.Reset(); });

void GuideViewer::Show(const std::string& str) {
    if (Text* text = _text.Get()) text->SetText(str);
    if (Animator* animator = _animator.Get()) animator->SetTrigger(SHOW_TRIGGER);
}

void GuideViewer::Hide() {
    if (Animator* animator = _animator.Get()) animator->SetTrigger(HIDE_TRIGGER);
}

void GuideViewer::OnEnable() { current_ = this; }

void GuideViewer::LateUpdate() {
    RectTransform* panel = _panel.Get();
    const Text* text = _text.Get();
    if (!panel || !text || text->RenderedSize().y <= 0.0f) return;
    const float height = std::max(_minHeight, text->RenderedSize().y + 2.0f * _padding.y);
    if (panel->SizeDelta().y != height) panel->SetSizeDelta({panel->SizeDelta().x, height});
}

void GuideViewer::OnDisable() { current_.Reset(); }

}  // namespace marimo

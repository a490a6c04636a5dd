/*
 * Copies a unit's action state to a sprite's colour each frame. Start checks the references and
 * the colour list once, and Update then reads the state and uses it as an index.
 */
#include "combat/ActionStateDisplayer.h"

#include <stdexcept>
#include <string>

#include "combat/Actor.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

void ActionStateDisplayer::Fail(const std::string& what) {
    // Switched off before throwing, so a bad set-up is reported once and not on every frame.
    SetEnabled(false);
    throw std::invalid_argument("ActionStateDisplayer on '" + gameObject().Name() + "': " + what);
}

void ActionStateDisplayer::Start() {
    if (stateColors.size() != ACTION_STATE_COUNT)
        Fail("stateColors holds " + std::to_string(stateColors.size()) + " colours, needs " +
             std::to_string(ACTION_STATE_COUNT) + " (one per action state)");
    if (!renderer) Fail("renderer is not set");
    if (!actor) Fail("actor is not set");
    // The cast goes sideways from Actor to an unrelated interface, so it succeeds only if the
    // unit's own class derives from both.
    if (!dynamic_cast<const ActionStateSource*>(actor.Get()))
        Fail("actor '" + actor->gameObject().Name() + "' has no action state");
}

void ActionStateDisplayer::Update() {
    // The unit may be gone (it died); the sprite keeps its last colour.
    const auto* source = dynamic_cast<const ActionStateSource*>(actor.Get());
    SpriteRenderer* target = renderer.Get();
    if (!source || !target) return;
    const int state = source->ActionStateValue();
    // Checked before the cast to size_t, which would turn -1 into a huge index. The list is public
    // and may have changed since Start.
    if (state < 0 || static_cast<std::size_t>(state) >= stateColors.size())
        Fail("no colour for action state " + std::to_string(state) + " in stateColors");
    target->SetColor(stateColors[static_cast<std::size_t>(state)]);
}

}  // namespace marimo

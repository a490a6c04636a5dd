/*
 * Calls the cursor's finder only when steering starts or ends. steering_ is updated after the
 * cursor check, so a change during a missing cursor is passed on once one is there.
 */
#include "squad/FinderSwitch.h"

#include "platform/input/Input.h"
#include "squad/PlayerCursor.h"
#include "squad/TapAreaController.h"

namespace marimo {

void FinderSwitch::Update() {
    PlayerCursor* c = cursor.Get();
    if (!c) return;
    const bool finger = tapArea && tapArea->IsPressed();
    const bool keys = Input::GetAxisRaw("Horizontal") != 0.0f || Input::GetAxisRaw("Vertical") != 0.0f;
    const bool steering = finger || keys;
    if (steering == steering_) return;
    steering_ = steering;
    if (steering)
        c->EnemyFinderInactive();
    else
        c->EnemyFinderActive();
}

}  // namespace marimo

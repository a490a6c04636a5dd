#pragma once
// The one-finger rule of the play scene: while the player steers (a finger on the play area, or
// a steering key held) the squad's enemy finder is off and the squad regroups in camp; when
// the steering ends the finder switches on and the squad fights near the cursor. The finder
// starts off and stays off until the first steering ends.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class PlayerCursor;
class TapAreaController;

class FinderSwitch : public Component {
public:
    Ref<PlayerCursor> cursor;
    Ref<TapAreaController> tapArea;

    bool Steering() const { return steering_; }

protected:
    void Update() override;

private:
    bool steering_ = false;
};

}  // namespace marimo

#pragma once
// A special action a marimo kind may carry: asked from MoveForAction when the nearest enemy is
// out of attack range, it may take the marimo over instead of letting it walk there.

#include "platform/core/Component.h"

namespace marimo {

class MarimoActor;

class MarimoActionHandler : public Component {
public:
    // True when the handler has started its own action for `actor` and so holds it (the
    // marimo's machines are then in None until the handler hands it back); false to decline.
    virtual bool Action(MarimoActor& actor) = 0;
};

}  // namespace marimo

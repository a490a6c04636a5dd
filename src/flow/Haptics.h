#pragma once
// The play scene's buzzes: one at each level-up, when the player has vibration on.

#include "platform/core/Component.h"

namespace marimo {

class Haptics : public Component {
protected:
    void Start() override;

private:
    int level_ = 0;
};

}  // namespace marimo

#pragma once
// The play scene's buzzes, when the player has vibration on: a marimo hit hard (a share of its
// health gone in one frame), a level-up and a totem built. It watches the squad, the level and
// the bases each frame and leaves them untouched.

#include <map>

#include "platform/core/Component.h"

namespace marimo {

class Haptics : public Component {
protected:
    void Start() override;
    void LateUpdate() override;

private:
    int level_ = 0;
    int totems_ = 0;
    std::map<const void*, int> health_;  // each marimo's health at the last frame
};

}  // namespace marimo

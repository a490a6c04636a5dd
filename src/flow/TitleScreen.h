#pragma once
// The title screen: plays its music, and offers the start button only after `delayTime`
// seconds of game time, so a tap carried over from boot cannot skip it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class AudioObject;
class GameObject;

class TitleScreen : public Component {
public:
    static constexpr const char* PLAY_SCENE = "MainScene";

    float delayTime = 1.0f;            // editor: seconds before the start button shows
    Ref<GameObject> startButton;       // editor
    std::shared_ptr<AudioObject> bgm;  // editor: the title music; may be unset

    // Bound to the start button: loads the play scene once the button is offered.
    void _OnClickStart();

protected:
    void Start() override;

private:
    Routine ShowStartRoutine();
};

}  // namespace marimo

#pragma once
// The boot scene's entry: the one live entry of the application. The first one enabled stays
// for the whole run (it survives scene loads), starts analytics and, on its first frame, loads
// `enterSceneName`. A later copy (the boot scene loaded again) takes itself out at once, before
// it could start analytics or load a scene. Coming back from the background sends the social
// app activation.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class GameEntry : public Component {
public:
    std::string enterSceneName;  // editor: the scene loaded after boot

    // The live entry, or null.
    static GameEntry* MonoInstance() { return monoInstance_.Get(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    static inline Ref<GameEntry> monoInstance_;
    friend struct GameEntryReset;
};

}  // namespace marimo

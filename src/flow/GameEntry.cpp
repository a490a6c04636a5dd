/*
 * Keeps one boot object across scene loads and lets it start analytics, load the first scene and
 * report app activation. OnEnable claims the shared monoInstance_, and Start and
 * OnApplicationPause do nothing in an object that does not hold it. OnDestroy and the class reset
 * empty it again.
 */
#include "flow/GameEntry.h"

#include "flow/AnalyticsManager.h"
#include "platform/core/ClassState.h"
#include "platform/core/World.h"
#include "platform/social/SocialPlatform.h"

namespace marimo {

struct GameEntryReset {
    static void Run() { GameEntry::monoInstance_ = {}; }
};

namespace {

const ClassReset gameEntryReset([] { GameEntryReset::Run(); });

// Looks up the world and the platform at call time, since it is also handed to Init as a callback
// and may run later.
void ActivateApp() {
    if (!World::Exists()) return;
    if (auto* social = SocialPlatform::Find(World::Current())) social->ActivateApp();
}

}  // namespace

void GameEntry::OnEnable() {
    GameEntry* live = monoInstance_.Get();
    if (live == this) return;  // re-enabled: already started
    if (live) {
        // Deactivated now so that its first frame never comes; freed at the end of the frame.
        gameObject().SetActive(false);
        World::Current().Destroy(&gameObject());
        return;
    }
    monoInstance_ = Ref<GameEntry>(this);
    World::Current().DontDestroyOnLoad(gameObject());
    AnalyticsManager::Initialize();
}

void GameEntry::Start() {
    if (monoInstance_.Get() != this) return;
    World::Current().LoadScene(enterSceneName);
}

void GameEntry::OnApplicationPause(bool paused) {
    if (paused || monoInstance_.Get() != this) return;
    auto* social = SocialPlatform::Find(World::Current());
    if (!social) return;
    if (social->IsInitialized()) social->ActivateApp();
    else social->Init(&ActivateApp);
}

void GameEntry::OnDestroy() {
    // A rejected copy is destroyed while the live entry goes on, so the reference is cleared by
    // its holder alone.
    if (monoInstance_.Get() == this) monoInstance_ = {};
}

}  // namespace marimo

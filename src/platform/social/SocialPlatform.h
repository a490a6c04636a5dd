#pragma once
// The social-network service the game tells about app activations: an is-initialised query, an
// initialisation that completes later through a callback, and the app-activation call. A
// phone build puts its network's SDK behind this; desktop has no such network and uses
// DesktopSocialPlatform. Main thread only; completion callbacks also run on the main thread.

#include <functional>

#include "platform/core/Subsystem.h"

namespace marimo {

class World;

class SocialPlatform : public Subsystem {
public:
    using InitCallback = std::function<void()>;

    // The world's social platform, or null when none is installed.
    static SocialPlatform* Find(const World& world);

    virtual bool IsInitialized() const = 0;
    // Starts initialising; `onInitComplete` runs once when done (never inside this call).
    // Asking again while it runs keeps both callbacks; once initialised, the callback runs at
    // the next frame.
    virtual void Init(InitCallback onInitComplete) = 0;
    // Reports that the app was opened or brought back to the foreground.
    virtual void ActivateApp() = 0;
};

}  // namespace marimo

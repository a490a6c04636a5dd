/*
 * Completes initialisation one step late: Init only queues the callback, and BeginFrame marks the
 * platform ready and runs the queue. ActivateApp counts and logs whether or not Init was called.
 */
#include "platform/social/DesktopSocialPlatform.h"

#include <exception>
#include <utility>

#include "platform/analytics/AnalyticsClient.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

SocialPlatform& DesktopSocialPlatform::Install(World& world) {
    // Any platform already installed is kept, whatever its type.
    if (auto* s = Find(world)) return *s;
    return world.AddSubsystem<DesktopSocialPlatform>(world);
}

void DesktopSocialPlatform::Init(InitCallback onInitComplete) {
    initializing_ = true;
    if (onInitComplete) waiting_.push_back(std::move(onInitComplete));
}

void DesktopSocialPlatform::ActivateApp() {
    ++activations_;
    if (auto* analytics = AnalyticsClient::Find(world_)) analytics->LogEvent(ACTIVATION_EVENT);
}

void DesktopSocialPlatform::BeginFrame() {
    if (!initializing_ && waiting_.empty()) return;
    initializing_ = false;
    // Set before the callbacks run, so they already see IsInitialized as true.
    initialized_ = true;
    // A callback may ask for another Init; that one waits for the next frame.
    auto callbacks = std::move(waiting_);
    waiting_.clear();
    for (auto& callback : callbacks) {
        // Caught per callback, so one that throws does not stop the rest.
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

}  // namespace marimo

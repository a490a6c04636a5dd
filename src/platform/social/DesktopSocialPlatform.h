#pragma once
// The desktop stand-in for a phone's social-network SDK: there is no network to tell, so an
// app activation is recorded as the analytics event "app_activation" in the analytics outbox
// (when the world has an analytics client). Initialising completes at the start of the next
// frame.

#include <vector>

#include "platform/social/SocialPlatform.h"

namespace marimo {

class DesktopSocialPlatform : public SocialPlatform {
public:
    static constexpr const char* ACTIVATION_EVENT = "app_activation";

    explicit DesktopSocialPlatform(World& world) : world_(world) {}

    // The world's social platform, adding a desktop one when there is none.
    static SocialPlatform& Install(World& world);

    bool IsInitialized() const override { return initialized_; }
    void Init(InitCallback onInitComplete) override;
    void ActivateApp() override;
    void BeginFrame() override;

    int Activations() const { return activations_; }

private:
    World& world_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::vector<InitCallback> waiting_;
    int activations_ = 0;
};

}  // namespace marimo

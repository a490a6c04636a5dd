#include "flow/AnalyticsManager.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/social/SocialPlatform.h"
#include "toolkit/AnalyticsEvents.h"

namespace marimo {
namespace {

constexpr bool kDebugBuild =
#ifdef NDEBUG
    false;
#else
    true;
#endif

bool developmentRun = kDebugBuild;
marimo::Event<const std::string&> logged;

const ClassReset analyticsManagerReset([] {
    developmentRun = kDebugBuild;
    logged.Clear();
});

// The lower layers' events come here, through the relay they can see.
const bool relayInstalled = (AnalyticsEvents::SetSink(&AnalyticsManager::Event), true);

void ActivateApp() {
    if (!World::Exists()) return;
    if (auto* social = SocialPlatform::Find(World::Current())) social->ActivateApp();
}

}  // namespace

bool AnalyticsManager::IsDevelopmentRun() { return developmentRun; }
void AnalyticsManager::SetDevelopmentRun(bool development) { developmentRun = development; }
marimo::Event<const std::string&>& AnalyticsManager::Logged() { return logged; }

void AnalyticsManager::Initialize() {
    if (developmentRun) return;
    Log::Info("AnalyticsManager Initialize()");
    World& world = World::Current();

    if (auto* social = SocialPlatform::Find(world)) {
        if (social->IsInitialized()) social->ActivateApp();
        else social->Init(&ActivateApp);
    }

    AnalyticsClient* analytics = AnalyticsClient::Find(world);
    if (!analytics) {
        Log::Error("[AnalyticsManager] analytics dependencies unresolved: no analytics client");
        return;
    }
    // The device id is read here: the completion runs on the check's worker thread.
    std::string userId = Device::DeviceId();
    analytics->CheckDependenciesAsync([analytics, userId](AnalyticsDependencyStatus status) {
        // Without an endpoint the events still go into the outbox, to leave once one is set, so
        // they carry the user id as well.
        if (status == AnalyticsDependencyStatus::Available) {
            analytics->SetUserId(userId);
            Log::Info("[AnalyticsManager] analytics service initialized");
        } else if (status == AnalyticsDependencyStatus::NoEndpoint) {
            analytics->SetUserId(userId);
            Log::Info("[AnalyticsManager] analytics service initialized; no endpoint, events stay in the outbox");
        } else {
            // The client has said which file and what to do (a data folder the game cannot
            // write is the player's to fix, not a fault): a warning, without a stack trace.
            Log::Warning(std::string("[AnalyticsManager] analytics dependencies unresolved: ") + ToString(status));
        }
    });
}

void AnalyticsManager::Event(const std::string& str) {
    Log::Info(str);
    logged.Invoke(str);
    if (developmentRun || !World::Exists()) return;
    // A world without a client (a test world, or a host that set none up, which Initialize
    // reports as an error) keeps only the debug log line.
    if (auto* analytics = AnalyticsClient::Find(World::Current())) analytics->LogEvent(str);
}

}  // namespace marimo

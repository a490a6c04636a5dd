#include "flow/AnalyticsManager.h"

#include "platform/core/ClassState.h"
#include "platform/core/Log.h"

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

}  // namespace

bool AnalyticsManager::IsDevelopmentRun() { return developmentRun; }
void AnalyticsManager::SetDevelopmentRun(bool development) { developmentRun = development; }
marimo::Event<const std::string&>& AnalyticsManager::Logged() { return logged; }

void AnalyticsManager::Initialize() {
    if (developmentRun) return;
    Log::Info("AnalyticsManager Initialize()");
}

void AnalyticsManager::Event(const std::string& str) {
    Log::Info(str);
    logged.Invoke(str);
    if (developmentRun) return;
    Log::Warning("[AnalyticsManager] no analytics client yet; \"" + str + "\" was only logged");
}

}  // namespace marimo

/*
 * Wires the flow's services into a world in a fixed order: check the URLs, settle whether this is
 * a development run, install, then switch on crash reports if asked. Analytics depends on the
 * development flag, so that is set first. The game's data supplies limits and timeouts, the
 * command line the endpoints.
 */
#include "flow/FlowHost.h"

#include <stdexcept>

#include "audio/LayeredMusic.h"
#include "flow/AnalyticsManager.h"
#include "flow/ExceptionLogger.h"
#include "flow/FightWatch.h"
#include "flow/FlowData.h"
#include "flow/StaticInitializer.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/social/DesktopSocialPlatform.h"

namespace marimo {
namespace {

void CheckUrl(const std::string& url, const char* option) {
    std::string scheme = HttpClient::SchemeOf(url);
    if (scheme != "http" && scheme != "https")
        throw std::invalid_argument(std::string(option) + ": \"" + HttpClient::LoggableUrl(url) +
                                    "\" is not an http or https URL");
}

}  // namespace

void FlowHost::Start(World& world, const FlowHostOptions& options, const FlowData& data) {
    // Both URLs are checked before anything is installed, so a bad one throws with the world still
    // untouched.
    if (!options.analyticsUrl.empty()) CheckUrl(options.analyticsUrl, "--analytics-url");
    if (!options.reportUrl.empty()) CheckUrl(options.reportUrl, "--report-url");

    // The flag is only switched on here, never off, so a run that counts as development for
    // another reason stays one.
    if (options.dev) AnalyticsManager::SetDevelopmentRun(true);
    StaticInitializer::Install(world);
    LayeredMusic::SetSceneReader(&FightWatch::Read);
    DesktopSocialPlatform::Install(world);
    HttpClient::Install(world);
    if (!AnalyticsManager::IsDevelopmentRun()) {
        // The shared data is const, so the endpoint goes into a copy.
        AnalyticsClientOptions analytics = data.analytics;
        analytics.endpoint = options.analyticsUrl;
        AnalyticsClient::Install(world, analytics);
    }
    if (!options.reportUrl.empty()) ExceptionLogger::Initialize(options.reportUrl, data.reportTimeoutSeconds, data.reportLimits);
}

}  // namespace marimo

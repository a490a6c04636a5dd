/*
 * Turns the parsed flow file into a FlowData, one section after another. Each section first has
 * its field names checked, then its values read with their lower bounds, so the first problem ends
 * the read and no half-filled result gets out. Sound names are resolved here against what the load
 * context already holds, so the cues must be loaded before this runs.
 */
#include "flow/FlowData.h"

#include "audio/AudioObject.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {
namespace {

// Looks the cue up by name and fails on the field's own node, so the error points at the exact
// path in the file.
std::shared_ptr<AudioObject> Cue(const DataNode& node, std::string_view field, const LoadContext& context,
                                 bool required) {
    // Only a left-out field is excused. An optional field that is present must still name a cue
    // that exists, so a misspelt name fails instead of going silent.
    if (!required && !node.Has(field)) return nullptr;
    DataNode value = node.Child(field);
    auto name = value.As<std::string>();
    auto cue = context.Find<AudioObject>(name);
    if (!cue) value.Fail("no sound cue named \"" + name + "\"");
    return cue;
}

}  // namespace

FlowData FlowData::Read(const DataNode& root, const LoadContext& context) {
    root.CheckFields({"entry", "title", "gameOver", "gameClear", "analytics", "crashReports"});
    FlowData d;

    DataNode entry = root.Child("entry");
    entry.CheckFields({"enterSceneName"});
    d.enterSceneName = entry.Get<std::string>("enterSceneName");
    // An empty string passes the type check, so it needs its own refusal here.
    if (d.enterSceneName.empty()) entry.Child("enterSceneName").Fail("must name a scene");

    DataNode title = root.Child("title");
    title.CheckFields({"delayTime", "bgm"});
    d.titleDelayTime = ReadAtLeast(title, "delayTime", 0.0f);
    d.titleBgm = Cue(title, "bgm", context, true);

    DataNode over = root.Child("gameOver");
    over.CheckFields({"sfx"});
    d.gameOverSfx = Cue(over, "sfx", context, false);
    DataNode clear = root.Child("gameClear");
    clear.CheckFields({"sfx"});
    d.gameClearSfx = Cue(clear, "sfx", context, false);

    DataNode analytics = root.Child("analytics");
    analytics.CheckFields({"outboxLimit", "batchSize", "requestTimeoutSeconds", "retryMinSeconds", "retryMaxSeconds",
                           "queueLimit", "storePerFrame"});
    // The lower bound of 1 is applied before the cast: a negative number turned into size_t would
    // become a huge limit.
    d.analytics.outboxLimit = size_t(ReadAtLeast(analytics, "outboxLimit", 1));
    d.analytics.batchSize = size_t(ReadAtLeast(analytics, "batchSize", 1));
    d.analytics.queueLimit = size_t(ReadAtLeast(analytics, "queueLimit", 1));
    d.analytics.storePerFrame = size_t(ReadAtLeast(analytics, "storePerFrame", 1));
    // Zero is refused too for these three times, unlike the title delay, where 0 is allowed.
    d.analytics.requestTimeoutSeconds = ReadAbove(analytics, "requestTimeoutSeconds", 0.0);
    d.analytics.retryMinSeconds = ReadAbove(analytics, "retryMinSeconds", 0.0);
    d.analytics.retryMaxSeconds = ReadAbove(analytics, "retryMaxSeconds", 0.0);
    // Each bound is valid alone by now, so only their order is left to check. Equal values pass: 5
    // and 5 is fine, a minimum of 5 with a maximum of 4 fails.
    if (d.analytics.retryMaxSeconds < d.analytics.retryMinSeconds)
        analytics.Child("retryMaxSeconds").Fail("must not be below retryMinSeconds");

    DataNode reports = root.Child("crashReports");
    reports.CheckFields({"timeoutSeconds", "maxInFlight", "maxPerMinute", "maxRecordingBytes"});
    d.reportTimeoutSeconds = ReadAtLeast(reports, "timeoutSeconds", 1);
    d.reportLimits.maxInFlight = ReadAtLeast(reports, "maxInFlight", 1);
    d.reportLimits.maxPerMinute = ReadAtLeast(reports, "maxPerMinute", 1);
    d.reportLimits.maxRecordingBytes = ReadAtLeast(reports, "maxRecordingBytes", 1);
    return d;
}

}  // namespace marimo

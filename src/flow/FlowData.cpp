#include "flow/FlowData.h"

#include <cmath>

#include "audio/SoundCueLibrary.h"
#include "platform/assets/DataFile.h"

namespace marimo {
namespace {

std::shared_ptr<AudioObject> Cue(const DataNode& node, std::string_view field, const SoundCueLibrary& cues,
                                 bool required) {
    if (!required && !node.Has(field)) return nullptr;
    DataNode value = node.Child(field);
    auto name = value.As<std::string>();
    auto cue = cues.Find(name);
    if (!cue) value.Fail("no sound cue named \"" + name + "\"");
    return cue;
}

double PositiveSeconds(const DataNode& node, std::string_view field) {
    DataNode value = node.Child(field);
    double v = value.As<double>();
    if (!(std::isfinite(v) && v > 0.0)) value.Fail("must be a positive number of seconds");
    return v;
}

size_t AtLeastOne(const DataNode& node, std::string_view field) {
    DataNode value = node.Child(field);
    int v = value.As<int>();
    if (v < 1) value.Fail("must be at least 1");
    return size_t(v);
}

}  // namespace

FlowData FlowData::FromData(const DataFile& file, const SoundCueLibrary& cues) {
    DataNode root = file.Root();
    root.CheckFields({"entry", "title", "gameOver", "gameClear", "analytics", "crashReports"});
    FlowData d;

    DataNode entry = root.Child("entry");
    entry.CheckFields({"enterSceneName"});
    d.enterSceneName = entry.Get<std::string>("enterSceneName");
    if (d.enterSceneName.empty()) entry.Child("enterSceneName").Fail("must name a scene");

    DataNode title = root.Child("title");
    title.CheckFields({"delayTime", "bgm"});
    d.titleDelayTime = title.Get<float>("delayTime");
    if (!(std::isfinite(d.titleDelayTime) && d.titleDelayTime >= 0.0f))
        title.Child("delayTime").Fail("must be 0 or more seconds");
    d.titleBgm = Cue(title, "bgm", cues, true);

    DataNode over = root.Child("gameOver");
    over.CheckFields({"sfx"});
    d.gameOverSfx = Cue(over, "sfx", cues, false);
    DataNode clear = root.Child("gameClear");
    clear.CheckFields({"sfx"});
    d.gameClearSfx = Cue(clear, "sfx", cues, false);

    DataNode analytics = root.Child("analytics");
    analytics.CheckFields({"outboxLimit", "batchSize", "requestTimeoutSeconds", "retryMinSeconds", "retryMaxSeconds",
                           "queueLimit", "storePerFrame"});
    d.analytics.outboxLimit = AtLeastOne(analytics, "outboxLimit");
    d.analytics.batchSize = AtLeastOne(analytics, "batchSize");
    d.analytics.queueLimit = AtLeastOne(analytics, "queueLimit");
    d.analytics.storePerFrame = AtLeastOne(analytics, "storePerFrame");
    d.analytics.requestTimeoutSeconds = PositiveSeconds(analytics, "requestTimeoutSeconds");
    d.analytics.retryMinSeconds = PositiveSeconds(analytics, "retryMinSeconds");
    d.analytics.retryMaxSeconds = PositiveSeconds(analytics, "retryMaxSeconds");
    if (d.analytics.retryMaxSeconds < d.analytics.retryMinSeconds)
        analytics.Child("retryMaxSeconds").Fail("must not be below retryMinSeconds");

    DataNode reports = root.Child("crashReports");
    reports.CheckFields({"timeoutSeconds", "maxInFlight", "maxPerMinute", "maxRecordingBytes"});
    d.reportTimeoutSeconds = reports.Get<int>("timeoutSeconds");
    if (d.reportTimeoutSeconds < 1) reports.Child("timeoutSeconds").Fail("must be at least 1 second");
    d.reportLimits.maxInFlight = int(AtLeastOne(reports, "maxInFlight"));
    d.reportLimits.maxPerMinute = int(AtLeastOne(reports, "maxPerMinute"));
    d.reportLimits.maxRecordingBytes = int(AtLeastOne(reports, "maxRecordingBytes"));
    return d;
}

FlowData FlowData::Load(const std::string& assetRoot, const SoundCueLibrary& cues) {
    return FromData(DataFile::Load(assetRoot + "/" + FILE_NAME), cues);
}

}  // namespace marimo

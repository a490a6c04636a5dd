#pragma once
// The game flow's designer data (assets/data/flow.json): the entry scene, the title screen's
// delay and music, the end screens' sounds, and the tuning of analytics
// delivery and crash reports. Read strictly: a missing or unknown field, a wrong type, a value
// out of range or a sound cue that does not exist raises a DataError naming the file and path.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/ExceptionLogger.h"
#include "platform/analytics/AnalyticsClient.h"

namespace marimo {

class AudioObject;
class DataNode;
class LoadContext;

struct FlowData {
    static constexpr const char* FILE_NAME = "data/flow.json";

    std::string enterSceneName;
    float titleDelayTime = 0.0f;
    std::shared_ptr<AudioObject> titleBgm;
    std::shared_ptr<AudioObject> gameOverSfx;   // may be null (field left out)
    std::shared_ptr<AudioObject> gameClearSfx;  // may be null (field left out)
    AnalyticsClientOptions analytics;           // outbox file and endpoint left empty
    int reportTimeoutSeconds = 0;
    ExceptionLogger::Limits reportLimits;

    // The file's root.
    static FlowData Read(const DataNode& root, const LoadContext& context);
};

}  // namespace marimo

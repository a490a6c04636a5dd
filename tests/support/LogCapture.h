#pragma once
// Records the log's warnings and errors (exceptions count as errors) while alive, and keeps
// them off the console.

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace marimo::testing {

class LogCapture {
public:
    LogCapture() {
        Log::SetEcho(false);
        token_ = Log::Subscribe([this](const std::string& message, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(message);
            if (type == LogType::Error || type == LogType::Exception) errors.push_back(message);
        });
    }
    ~LogCapture() {
        Log::Unsubscribe(token_);
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> warnings;
    std::vector<std::string> errors;

private:
    int token_ = 0;
};

}  // namespace marimo::testing

#pragma once
// Shared bits of the flow tests: a record of the log's lines by type, and a social platform
// that counts what it is asked.

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/social/SocialPlatform.h"

namespace marimo::testing {

// Every log line while alive, kept off the console.
class LogLines {
public:
    struct Line {
        LogType type;
        std::string message;
    };
    LogLines() {
        Log::SetEcho(false);
        token_ = Log::Subscribe([this](const std::string& m, const std::string&, LogType t) { lines.push_back({t, m}); });
    }
    ~LogLines() {
        Log::Unsubscribe(token_);
        Log::SetEcho(true);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> Of(LogType type) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.type == type) out.push_back(l.message);
        return out;
    }
    int Count(LogType type, const std::string& message) const {
        int n = 0;
        for (const auto& l : lines) n += l.type == type && l.message == message;
        return n;
    }

    std::vector<Line> lines;

private:
    int token_ = 0;
};

// Completes Init at the next frame, like a real SDK would later.
class CountingSocial : public SocialPlatform {
public:
    bool initialized = false;
    int inits = 0;
    int activations = 0;

    bool IsInitialized() const override { return initialized; }
    void Init(InitCallback done) override {
        ++inits;
        pending_.push_back(std::move(done));
    }
    void ActivateApp() override { ++activations; }
    void BeginFrame() override {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& p : pending) {
            initialized = true;
            if (p) p();
        }
    }

private:
    std::vector<InitCallback> pending_;
};

}  // namespace marimo::testing

#include "platform/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/ClassState.h"

namespace marimo {
namespace {

struct Queued {
    LogType type;
    std::string message;
    std::string trace;
};

struct LogState {
    std::mutex mutex;
    std::map<int, std::shared_ptr<Log::Handler>> handlers;
    std::vector<Queued> fromOtherThreads;
    int droppedFromOtherThreads = 0;  // over the cap since the last delivery
    std::optional<std::thread::id> mainThread;
    int nextToken = 1;
    bool echo = true;
    bool debugEcho = [] {
        const char* env = std::getenv("MARIMO_LOG_DEBUG");
        return env && std::string_view(env) == "1";
    }();
    std::array<int, 6> counts{};
};

LogState& State() {
    static LogState state;
    return state;
}

// Under the lock: the queue, with a note of what the cap dropped after it.
void TakeQueued(LogState& s, std::vector<Queued>& out) {
    out.swap(s.fromOtherThreads);
    if (s.droppedFromOtherThreads > 0) {
        out.push_back({LogType::Warning,
                       "Log: " + std::to_string(s.droppedFromOtherThreads) +
                           " messages from other threads were not delivered (queue full)",
                       {}});
        s.droppedFromOtherThreads = 0;
    }
}

// Messages from another world's threads are not this world's to deliver.
const ClassReset queueReset([] {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.fromOtherThreads.clear();
    s.droppedFromOtherThreads = 0;
});

// The subscribers running on this thread now: a message they log skips them.
thread_local std::vector<int> t_running;

bool IsRunning(int token) {
    for (int t : t_running)
        if (t == token) return true;
    return false;
}

// Called without the lock held, so a subscriber may log, subscribe or unsubscribe.
void Deliver(const std::vector<std::pair<int, std::shared_ptr<Log::Handler>>>& handlers, const Queued& m) {
    auto& s = State();
    for (auto& [token, handler] : handlers) {
        if (IsRunning(token)) continue;
        {
            std::lock_guard lock(s.mutex);
            if (!s.handlers.count(token)) continue;  // unsubscribed meanwhile
        }
        t_running.push_back(token);
        try {
            (*handler)(m.message, m.trace, m.type);
        } catch (const std::exception& e) {
            // A failing subscriber must not take the log down with it, nor loop through it.
            std::fprintf(stderr, "[Log] a subscriber threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "[Log] a subscriber threw\n");
        }
        t_running.pop_back();
    }
}

// "binary(mangled+0x12) [0x...]" -> demangled symbol where possible.
std::string Demangle(const char* line) {
    std::string text(line);
    auto open = text.find('(');
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return text;
    std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                               std::free);
    if (status != 0 || !out) return text;
    return text.substr(0, open + 1) + out.get() + text.substr(plus);
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Info: return "Info";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
        case LogType::Assert: return "Assert";
        case LogType::Debug: return "Debug";
    }
    return "Unknown";
}

std::string Log::StackTrace(int skip) {
    void* frames[64];
    int n = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    if (!symbols) return out;
    for (int i = skip; i < n; ++i) {
        out += Demangle(symbols[i]);
        out += '\n';
    }
    std::free(symbols);
    return out;
}

void Log::Write(LogType type, std::string_view message, const std::string& trace) {
    auto& s = State();
    Queued m{type, std::string(message), trace};
    std::vector<Queued> queued;
    std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers;
    {
        std::lock_guard lock(s.mutex);
        s.counts[static_cast<int>(type)]++;
        if (s.echo && (type != LogType::Debug || s.debugEcho)) {
            std::fprintf(stderr, "[%s] %s\n", ToString(type), m.message.c_str());
            if (!trace.empty() && type != LogType::Info && type != LogType::Debug) std::fprintf(stderr, "%s", trace.c_str());
        }
        if (s.mainThread && *s.mainThread != std::this_thread::get_id()) {
            // A worker logging in a loop while the main thread stalls must not eat the memory.
            if (s.fromOtherThreads.size() < Log::MAX_QUEUED)
                s.fromOtherThreads.push_back(std::move(m));
            else
                ++s.droppedFromOtherThreads;
            return;
        }
        TakeQueued(s, queued);
        handlers.assign(s.handlers.begin(), s.handlers.end());
    }
    for (auto& q : queued) Deliver(handlers, q);
    Deliver(handlers, m);
}

void Log::DeliverQueued() {
    auto& s = State();
    std::vector<Queued> queued;
    std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers;
    {
        std::lock_guard lock(s.mutex);
        if (s.mainThread && *s.mainThread != std::this_thread::get_id()) return;
        TakeQueued(s, queued);
        handlers.assign(s.handlers.begin(), s.handlers.end());
    }
    for (auto& q : queued) Deliver(handlers, q);
}

void Log::SetMainThread() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
}

void Log::Debug(std::string_view message) { Write(LogType::Debug, message, {}); }
void Log::Info(std::string_view message) { Write(LogType::Info, message, {}); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message, {}); }
void Log::Error(std::string_view message) { Write(LogType::Error, message, StackTrace(2)); }

void Log::Exception(const std::exception& e) { Write(LogType::Exception, e.what(), StackTrace(2)); }

void Log::Exception(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Write(LogType::Exception, ex.what(), StackTrace(2));
    } catch (...) {
        Write(LogType::Exception, "unknown exception", StackTrace(2));
    }
}

void Log::Assert(bool condition, std::string_view message) {
    if (!condition) Write(LogType::Assert, message, StackTrace(2));
}

int Log::Subscribe(Handler handler) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.handlers.emplace(token, std::make_shared<Handler>(std::move(handler)));
    return token;
}

void Log::Unsubscribe(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.handlers.erase(token);
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetDebugEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.debugEcho = echo;
}

int Log::Count(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<int>(type)];
}

}  // namespace marimo

/*
 * Counts and echoes messages from any thread at once, then hands them to subscribers on the main
 * thread, once one is set. Write is the single way in: under one mutex it updates the shared
 * state, then either leaves a worker's message in a bounded queue or takes that queue out together
 * with a copy of the subscriber list. Deliver runs after the lock is released, and a per-thread
 * list of running tokens keeps a subscriber from being fed what it logs itself. Stack traces are
 * gathered before Write is called, by a method chosen at compile time.
 */
#include "platform/core/Log.h"

#include <cxxabi.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define MARIMO_TRACE_BACKTRACE 1
#elif __has_include(<emscripten/emscripten.h>)
#include <emscripten/emscripten.h>
#define MARIMO_TRACE_EMSCRIPTEN 1
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Ordered by token, and tokens only rise, so iterating gives subscription order. The
    // shared_ptr keeps a handler alive while a delivery still holds it, even if it unsubscribes
    // itself.
    std::map<int, std::shared_ptr<Log::Handler>> handlers;
    std::vector<Queued> fromOtherThreads;
    int droppedFromOtherThreads = 0;  // over the cap since the last delivery
    std::optional<std::thread::id> mainThread;
    int nextToken = 1;
    bool echo = true;
    bool debugEcho = false;
    // Indexed by the LogType value, so the size must cover the last enumerator, Debug, which is 5.
    std::array<int, 6> counts{};
};

LogState& State() {
    static LogState state;
    return state;
}

// Under the lock: the queue, with a note of what the cap dropped after it.
void TakeQueued(LogState& s, std::vector<Queued>& out) {
    // The swap needs `out` to come in empty, or its contents would land in the shared queue.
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
    // Subscribers, counts and echo settings stay; only undelivered messages and their drop count
    // go.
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
            // The list is a copy, so an earlier subscriber may have removed this one since. The
            // lock ends with this block because the handler may take the same mutex by logging.
            std::lock_guard lock(s.mutex);
            if (!s.handlers.count(token)) continue;  // unsubscribed meanwhile
        }
        // With tokens 1 and 2, a message logged by 1 goes to 2 alone, and one that 2 logs in turn
        // reaches neither. Both catch branches fall through to the pop, so a throwing subscriber
        // does not stay marked as running.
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

#if defined(MARIMO_TRACE_BACKTRACE) || defined(MARIMO_TRACE_EMSCRIPTEN)
// A mangled C++ name as a person reads it; anything else as it is.
std::string Demangled(const std::string& mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : mangled;
}
#endif

#if defined(MARIMO_TRACE_BACKTRACE)
// "binary(mangled+0x12) [0x...]" -> demangled symbol where possible.
std::string Demangle(const char* line) {
    std::string text(line);
    auto open = text.find('(');
    // Searching from the parenthesis keeps a '+' in the binary's path, as in "libstdc++.so", from
    // being taken for the offset.
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    // The last test catches a frame with no symbol name, such as "app(+0x12)".
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return text;
    // "app(_Z3foov+0x12)" has the parenthesis at 3 and the plus at 11, so the 7 characters between
    // become "foo()" and the result is "app(foo()+0x12)".
    return text.substr(0, open + 1) + Demangled(text.substr(open + 1, plus - open - 1)) + text.substr(plus);
}
#elif defined(MARIMO_TRACE_EMSCRIPTEN)
// "    at $_ZN6marimo3Log...Ei (url:wasm-function[12]:0x34)" -> the frame with its name readable.
std::string DemangleFrame(const std::string& line) {
    const auto at = line.find("at ");
    if (at == std::string::npos) return line;
    size_t start = at + 3;
    if (start < line.size() && line[start] == '$') ++start;
    const auto end = line.find(' ', start);
    const std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name.rfind("_Z", 0) != 0) return line;
    // "at $_Z3foov (url)" becomes "at foo() (url)": the '$' is dropped with the mangled name,
    // while lines returned earlier keep it.
    return line.substr(0, at + 3) + Demangled(name) + (end == std::string::npos ? "" : line.substr(end));
}
#endif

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
    // Reached only by a value outside the enum.
    return "Unknown";
}

std::string Log::StackTrace(int skip) {
    std::string out;
#if defined(MARIMO_TRACE_BACKTRACE)
    // In a deeper stack the outermost frames are cut off.
    void* frames[64];
    int n = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, n);
    if (!symbols) return out;
    for (int i = skip; i < n; ++i) {
        out += Demangle(symbols[i]);
        out += '\n';
    }
    // The array and its strings are one allocation, so the strings must not be freed singly.
    std::free(symbols);
#elif defined(MARIMO_TRACE_EMSCRIPTEN)
    // The browser's own call stack, which holds the wasm frames by name; the runtime drops its
    // own frames from it, so the first line is this function, as with backtrace.
    const int size = emscripten_get_callstack(EM_LOG_JS_STACK, nullptr, 0);
    if (size <= 0) return out;
    std::string stack(static_cast<size_t>(size), '\0');
    emscripten_get_callstack(EM_LOG_JS_STACK, stack.data(), size);
    // Cuts at the first zero byte, so no terminator ends up in the last line.
    stack.resize(std::strlen(stack.c_str()));
    int frame = 0;
    for (size_t begin = 0; begin < stack.size();) {
        size_t end = stack.find('\n', begin);
        if (end == std::string::npos) end = stack.size();
        const std::string line = stack.substr(begin, end - begin);
        begin = end + 1;
        // Blank lines are passed over before counting, so they do not use up `skip`.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (frame++ < skip) continue;
        out += DemangleFrame(line);
        out += '\n';
    }
#else
    (void)skip;
    out = "(no stack trace on this target)\n";
#endif
    return out;
}

void Log::Write(LogType type, std::string_view message, const std::string& trace) {
    auto& s = State();
    // Copies the text, because a queued message outlives the caller's view.
    Queued m{type, std::string(message), trace};
    std::vector<Queued> queued;
    std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers;
    {
        std::lock_guard lock(s.mutex);
        s.counts[static_cast<int>(type)]++;
        // Echoing under the lock keeps a message and its trace together when several threads log.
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
        // Waiting messages are taken first, so subscribers get them before this one.
        TakeQueued(s, queued);
        // A subscriber added during the delivery is not in this copy and misses these messages.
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
    // A later call from another thread moves the role there.
    s.mainThread = std::this_thread::get_id();
}

void Log::Debug(std::string_view message) { Write(LogType::Debug, message, {}); }
void Log::Info(std::string_view message) { Write(LogType::Info, message, {}); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message, {}); }
// Skips the frames of StackTrace and this function, so the trace starts at the caller. Wrapping
// this in another helper would need a higher number.
void Log::Error(std::string_view message) { Write(LogType::Error, message, StackTrace(2)); }

void Log::Exception(const std::exception& e) { Write(LogType::Exception, e.what(), StackTrace(2)); }

void Log::Exception(std::exception_ptr e) {
    try {
        // Rethrowing is how the exception behind the pointer is reached; a null pointer logs
        // nothing.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Write(LogType::Exception, ex.what(), StackTrace(2));
    } catch (...) {
        Write(LogType::Exception, "unknown exception", StackTrace(2));
    }
}

void Log::Assert(bool condition, std::string_view message) {
    // The trace is built only on failure, so a passing assert costs just the test.
    if (!condition) Write(LogType::Assert, message, StackTrace(2));
}

int Log::Subscribe(Handler handler) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens are not reused, so an old one cannot remove a later subscriber.
    int token = s.nextToken++;
    s.handlers.emplace(token, std::make_shared<Handler>(std::move(handler)));
    return token;
}

void Log::Unsubscribe(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown token does nothing. A handler already past the check in Deliver still runs to its
    // end.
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
    // Matters only while the general echo is on, since Write tests both.
    s.debugEcho = echo;
}

int Log::Count(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Includes messages still queued or dropped by the cap, since Write counts before it queues.
    return s.counts[static_cast<int>(type)];
}

}  // namespace marimo

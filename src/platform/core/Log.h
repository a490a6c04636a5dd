#pragma once
// The game's log: debug, info, warning, error, exception and assert messages, each with a stack
// trace where it helps, and a hook that others subscribe to (the exception reporter, tests).
// Any thread may log; the message is counted and echoed at once. Debug messages (chatter such as
// every press and lift) reach the subscribers but are echoed only when asked (SetDebugEcho; the
// executable asks for MARIMO_LOG_DEBUG=1).
//
// Subscribers run on the main thread only, never under the log's lock, in subscription order:
//  - a message from another thread is queued and delivered on the main thread at the start of
//    the next frame (World::Frame calls DeliverQueued), or earlier when the main thread logs;
//    past MAX_QUEUED waiting messages the rest are counted and reported in one warning;
//  - a subscriber may log (an error reporter that reports its own failure, say): that message
//    is echoed, counted and delivered to every other subscriber, but not to the subscribers
//    already running on this call path, so re-entry is bounded by the number of subscribers;
//  - a subscriber that throws is reported on stderr and skipped for that message.
// The main thread is the one that made the world (SetMainThread); before any world exists
// every thread counts as the main one.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace marimo {

enum class LogType { Info, Warning, Error, Exception, Assert, Debug };

const char* ToString(LogType type);

class Log {
public:
    using Handler = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Logs the exception's message with the stack trace of the place that caught it.
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
    // Logs an assert message (with a stack trace) when the condition is false; never aborts.
    static void Assert(bool condition, std::string_view message);

    // Subscribers see every message; the token unsubscribes.
    static int Subscribe(Handler handler);
    static void Unsubscribe(int token);

    // Messages from other threads waiting for the main thread; more are counted, not kept.
    static constexpr size_t MAX_QUEUED = 1000;
    // Delivers messages queued from other threads. Main thread only; elsewhere it does nothing.
    static void DeliverQueued();
    // Marks the calling thread as the one subscribers run on (the World constructor does it).
    static void SetMainThread();

    // Whether messages are echoed to stderr (on by default; tests may quiet it).
    static void SetEcho(bool echo);
    // Whether debug messages are echoed too (off by default).
    static void SetDebugEcho(bool echo);

    // The current call stack, demangled, one frame a line, skipping `skip` innermost frames.
    static std::string StackTrace(int skip = 1);

    // Number of messages of a type since start (handy for tests and the autoplay summary).
    static int Count(LogType type);

private:
    static void Write(LogType type, std::string_view message, const std::string& trace);
};

}  // namespace marimo

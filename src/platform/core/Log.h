#pragma once
// The game's log: info, warning, error, exception and assert messages, each with a stack trace
// where it helps, and a hook that others subscribe to (the exception reporter, tests).
// Main thread and worker threads may log; subscribers are called under the log's lock, so a
// subscriber must not log itself.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace marimo {

enum class LogType { Info, Warning, Error, Exception, Assert };

const char* ToString(LogType type);

class Log {
public:
    using Handler = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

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

    // Whether messages are echoed to stderr (on by default; tests may quiet it).
    static void SetEcho(bool echo);

    // The current call stack, demangled, one frame a line, skipping `skip` innermost frames.
    static std::string StackTrace(int skip = 1);

    // Number of messages of a type since start (handy for tests and the autoplay summary).
    static int Count(LogType type);

private:
    static void Write(LogType type, std::string_view message, const std::string& trace);
};

}  // namespace marimo

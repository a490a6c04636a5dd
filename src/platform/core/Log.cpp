#include "platform/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace marimo {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Handler> handlers;
    int nextToken = 1;
    bool echo = true;
    std::array<int, 5> counts{};
};

LogState& State() {
    static LogState state;
    return state;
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
    std::lock_guard lock(s.mutex);
    s.counts[static_cast<int>(type)]++;
    std::string msg(message);
    if (s.echo) {
        std::fprintf(stderr, "[%s] %s\n", ToString(type), msg.c_str());
        if (!trace.empty() && type != LogType::Info) std::fprintf(stderr, "%s", trace.c_str());
    }
    for (auto& [token, handler] : s.handlers) handler(msg, trace, type);
}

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
    s.handlers.emplace(token, std::move(handler));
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

int Log::Count(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<int>(type)];
}

}  // namespace marimo

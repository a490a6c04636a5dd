#pragma once
// Posts every exception and failed assertion of the program as a web form to a report server,
// once a host has called Initialize. Other log types are not reported. Without network the
// report goes to the debug log instead (message, "\n", stack trace) and is dropped. A report is
// posted and forgotten: its answer is ignored, it is never retried, and a dead or slow server
// only costs the HTTP client's poll, never a frame's wait.
//
// The log calls its subscribers under its lock, on whatever thread logged: a report from the
// main thread is posted at once; one from another thread, and the no-network log lines, are
// handled at this component's next frame.

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "toolkit/MonoSingleton.h"

namespace marimo {

class ExceptionLogger : public MonoSingleton<ExceptionLogger> {
public:
    static constexpr const char* EMPTY_MESSAGE = "Raises a exception, but message is empty";

    // Stores the endpoint and the time-out (seconds, > 0; else std::invalid_argument) and
    // subscribes to the log. Calling it again changes the endpoint; the subscription stays one.
    static void Initialize(const std::string& url, int timeout);

    // The log-message handler.
    void OnHandleException(const std::string& condition, const std::string& stackTrace, LogType type);

    // The report form for one message, fields in the report's order.
    static HttpClient::FormFields BuildForm(const std::string& condition, const std::string& stackTrace,
                                            LogType type);

    const std::string& ServerUrl() const { return _serverUrl; }
    int Timeout() const { return _timeout; }
    bool Subscribed() const { return logToken_ != 0; }

    ~ExceptionLogger() override;

protected:
    void Update() override;
    // Unsubscribes. Replaces the base's step, so a destroyed reporter leaves the class usable
    // for a later Initialize; quitting still shuts it down.
    void OnDestroy() override;

private:
    struct Shared;

    void Unsubscribe();
    void Drain();

    std::string _serverUrl;
    int _timeout = 0;
    int logToken_ = 0;
    std::shared_ptr<Shared> shared_;
};

}  // namespace marimo

#pragma once
// Posts every exception and failed assertion of the program as a web form to a report server,
// once a host has called Initialize. Other log types are not reported. Without network the
// report goes to the debug log instead (message, "\n", stack trace) and is dropped. A report is
// posted and forgotten: its answer is ignored, it is never retried, and a dead or slow server
// only costs the HTTP client's poll, never a frame's wait.
//
// Reports are capped: at most `maxInFlight` unanswered at once and `maxPerMinute` sent in any
// minute of real time (the world's clock); past either cap a report is dropped, and the dropped
// are counted in one warning a minute. So an exception every frame against a dead server costs
// a few connections, not hundreds. Nothing here needs a thread of its own.
//
// While a run is recorded (SetRunRecording), a report also carries the run so far in the field
// "recording": the recording file's bytes in Base64, ready for `tools/replay-report` and
// `--replay`. A recording over `maxRecordingBytes` is left out and the field
// "recordingOmitted" says why.
//
// The log calls its subscribers under its lock, on whatever thread logged: a report from the
// main thread is posted at once; one from another thread, and the no-network log lines, are
// handled at this component's next frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "toolkit/MonoSingleton.h"

namespace marimo {

// The report caps (designer values in flow.json's "crashReports"); each at least 1.
struct ExceptionReportLimits {
    int maxInFlight = 4;
    int maxPerMinute = 30;
    int maxRecordingBytes = 65536;  // the largest recording a report carries
};

class ExceptionLogger : public MonoSingleton<ExceptionLogger> {
public:
    static constexpr const char* EMPTY_MESSAGE = "Raises a exception, but message is empty";

    using Limits = ExceptionReportLimits;

    // Stores the endpoint, the time-out (seconds, > 0) and the caps (else std::invalid_argument)
    // and subscribes to the log. Calling it again changes them; the subscription stays one.
    static void Initialize(const std::string& url, int timeout, Limits limits = {});

    // The log-message handler.
    void OnHandleException(const std::string& condition, const std::string& stackTrace, LogType type);

    // The report form for one message, fields in the report's order.
    static HttpClient::FormFields BuildForm(const std::string& condition, const std::string& stackTrace,
                                            LogType type);

    // Gives the current run's recording file (its bytes so far) to every report from now on;
    // an empty function stops it. Class-wide; a new world forgets it.
    static void SetRunRecording(std::function<std::string()> recording);
    // Adds the recording fields to a report's form (see above).
    static void AttachRecording(HttpClient::FormFields& form, int maxRecordingBytes);

    const std::string& ServerUrl() const { return _serverUrl; }
    int Timeout() const { return _timeout; }
    const Limits& ReportLimits() const { return limits_; }
    // Reports dropped by the caps since Initialize.
    size_t DroppedReports() const { return droppedTotal_; }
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
    // Whether a report may go now; counts it as dropped when not.
    bool Admit();
    void ReportDropped(bool force);

    std::string _serverUrl;
    int _timeout = 0;
    int logToken_ = 0;
    std::shared_ptr<Shared> shared_;
    Limits limits_;
    std::vector<HttpRequest> inFlight_;
    std::deque<double> sentTimes_;  // real seconds of the reports sent in the last minute
    size_t dropped_ = 0;            // since the last line about them
    double firstDropTime_ = 0.0;
    size_t droppedTotal_ = 0;
};

}  // namespace marimo

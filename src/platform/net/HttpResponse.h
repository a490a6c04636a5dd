#pragma once
// What an HTTP request ended with, handed to its callback on the main thread.

#include <string>

namespace marimo {

struct HttpResponse {
    int status = 0;         // HTTP status code of the answer; 0 when no answer arrived
    std::string body;       // the answer's body as received (any status)
    std::string error;      // why no answer arrived (refused, unreachable, timed out); empty otherwise
    bool timedOut = false;  // the request's time-out ran out before the answer was complete
    bool bodyTruncated = false;  // the body stops at HttpClient::MAX_BODY_BYTES; the rest was not read

    // An answer arrived and its status is 2xx.
    bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
};

}  // namespace marimo

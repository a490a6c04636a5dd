#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/LoopbackServer.h"
#include "platform/testing/TestWorld.h"
#include "support/Loopback.h"

namespace marimo {
namespace {

// Headless frames cost microseconds, so an answer from the loopback server takes many of them;
// the bound only stops a broken test from spinning for ever.
constexpr int kMaxFrames = 5'000'000;
// Short against the frame bound, long against a loopback round trip.
constexpr double kShortTimeout = 0.2;
constexpr double kTimeout = 10.0;

// An answer as the test sees it: what arrived and on which thread.
struct Answer {
    std::optional<HttpResponse> response;
    std::thread::id thread;
    int calls = 0;
};

HttpClient::Callback Into(Answer& answer) {
    return [&answer](const HttpResponse& r) {
        answer.response = r;
        answer.thread = std::this_thread::get_id();
        ++answer.calls;
    };
}

// A component that asks for something and keeps the answer on itself.
class Asker : public Component {
public:
    HttpRequest Ask(HttpClient& http, const std::string& url, int& calls) {
        return http.Get(url, kTimeout, [this, &calls](const HttpResponse& r) {
            lastStatus_ = r.status;  // touches the owner: a call after its end would be a use after free
            ++calls;
        }, this);
    }

private:
    int lastStatus_ = 0;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::UnsetProxies();
        ASSERT_GT(server.Port(), 0) << "the loopback server could not bind a port on 127.0.0.1";
        world = std::make_unique<TestWorld>();
        http = &HttpClient::Install(*world);
        logToken = Log::Subscribe([this](const std::string& message, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(message);
        });
    }
    void TearDown() override { Log::Unsubscribe(logToken); }

    // Steps frames until `done` holds; false when the frame bound ran out first.
    template <class Done>
    bool StepUntil(Done done) {
        for (int i = 0; i < kMaxFrames && !done(); ++i) world->StepFrames(1);
        return done();
    }
    bool StepUntilAnswered(const Answer& a) {
        return StepUntil([&] { return a.calls > 0; });
    }
    // Steps until a fresh request to the server is answered: everything sent before it has had
    // the same frames to call back.
    void StepPastOneRoundTrip() {
        Answer sentinel;
        http->Get(server.Url("/status/200"), kTimeout, Into(sentinel));
        ASSERT_TRUE(StepUntilAnswered(sentinel)) << "no answer from the loopback server after " << kMaxFrames << " frames";
        world->StepFrames(3);
    }

    LoopbackServer server;
    std::unique_ptr<TestWorld> world;
    HttpClient* http = nullptr;
    std::vector<std::string> warnings;
    int logToken = 0;
};

// Decompressing inside a poll would cost a frame as much time as the answer unpacks to. The
// client asks for no compression and passes an answer compressed unasked through as it came.
TEST_F(HttpClientTest, ACompressedAnswerIsNeverUnpackedInsideAPoll) {
    Answer a;
    http->Get(server.Url("/gzip-bomb"), kTimeout, Into(a));
    ASSERT_TRUE(StepUntilAnswered(a));
    ASSERT_TRUE(a.response->error.empty()) << a.response->error;
    EXPECT_EQ(a.response->status, 200);
    EXPECT_EQ(a.response->body, LoopbackServer::GzipOfZeros(LoopbackServer::BOMB_BYTES));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].acceptEncoding, "(none)");
}

TEST_F(HttpClientTest, InstallIsIdempotentAndFindSeesIt) {
    EXPECT_EQ(&HttpClient::Install(*world), http);
    EXPECT_EQ(HttpClient::Find(*world), http);
}

TEST(HttpClientFormTest, FieldsAreEscapedAndJoinedInOrder) {
    const struct {
        HttpClient::FormFields fields;
        const char* body;
    } cases[] = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        {{{"message", "a b&c=d"}}, "message=a+b%26c%3Dd"},
        {{{"empty", ""}, {"x", "-_.~"}}, "empty=&x=-_.~"},
        {{{"key with space", "100%"}}, "key+with+space=100%25"},
        {{{"stackTrace", "f()\n g()"}}, "stackTrace=f%28%29%0A+g%28%29"},
        {{{"sysLanguage", "Espa\xC3\xB1ol"}}, "sysLanguage=Espa%C3%B1ol"},
        {{{"q", "a+b/c?"}}, "q=a%2Bb%2Fc%3F"},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpClient::EncodeForm(c.fields), c.body) << c.body;
}

TEST_F(HttpClientTest, FormArrivesEscapedAndInOrder) {
    // The exception reporter's form, with text that needs escaping in every field.
    const HttpClient::FormFields fields = {
        {"logType", "Exception"},
        {"message", "bad value = 3 & rising? 100% sure"},
        {"stackTrace", "marimo::Actor::Hit()\nmarimo::World::Frame(float)\n"},
        {"version", "0.1.0"},
        {"sysLanguage", "Chinese Simplified"},
        {"note", "\xE6\x97\xA5\xE6\x9C\xAC + \"quotes\" #hash"},
        {"blank", ""},
    };
    Answer a;
    http->PostForm(server.Url("/form"), fields, kTimeout, Into(a));
    ASSERT_TRUE(StepUntilAnswered(a));
    ASSERT_EQ(a.response->status, 200) << a.response->error;
    EXPECT_EQ(a.response->body, "received");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& got = requests[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(got.body,
              "logType=Exception"
              "&message=bad+value+%3D+3+%26+rising%3F+100%25+sure"
              "&stackTrace=marimo%3A%3AActor%3A%3AHit%28%29%0Amarimo%3A%3AWorld%3A%3AFrame%28float%29%0A"
              "&version=0.1.0"
              "&sysLanguage=Chinese+Simplified"
              "&note=%E6%97%A5%E6%9C%AC+%2B+%22quotes%22+%23hash"
              "&blank=");
    // And the server reads back exactly what was sent.
    ASSERT_EQ(got.params.size(), fields.size());
    for (const auto& [name, value] : fields) {
        auto it = got.params.find(name);
        ASSERT_NE(it, got.params.end()) << name;
        EXPECT_EQ(it->second, value) << name;
    }
}

TEST_F(HttpClientTest, StatusAndBodyReachTheCallbackOnTheMainThreadAfterFrames) {
    const int statuses[] = {200, 201, 204, 301, 404, 500, 503};
    std::vector<Answer> answers(std::size(statuses));
    std::vector<HttpRequest> requests;
    for (size_t i = 0; i < answers.size(); ++i)
        requests.push_back(http->Get(server.Url("/status/" + std::to_string(statuses[i])), kTimeout, Into(answers[i])));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].calls, 0) << "a callback ran inside Get";
        EXPECT_TRUE(requests[i].Pending());
    }
    EXPECT_EQ(http->PendingRequests(), answers.size());

    ASSERT_TRUE(StepUntil([&] {
        for (auto& a : answers)
            if (a.calls == 0) return false;
        return true;
    }));
    for (size_t i = 0; i < answers.size(); ++i) {
        const int status = statuses[i];
        const Answer& a = answers[i];
        EXPECT_EQ(a.calls, 1) << status;
        EXPECT_EQ(a.thread, std::this_thread::get_id()) << status;
        EXPECT_EQ(a.response->status, status);
        // A 204 carries no body by definition; every other answer brings its own.
        EXPECT_EQ(a.response->body, status == 204 ? "" : "status " + std::to_string(status));
        EXPECT_EQ(a.response->error, "") << status;
        EXPECT_FALSE(a.response->timedOut) << status;
        EXPECT_EQ(a.response->Succeeded(), status >= 200 && status < 300) << status;
        EXPECT_FALSE(requests[i].Pending()) << status;
    }
    EXPECT_EQ(http->PendingRequests(), 0u);
    world->StepFrames(10);
    for (const auto& a : answers) EXPECT_EQ(a.calls, 1) << "called back twice";
}

TEST_F(HttpClientTest, ATimeOutIsReportedAsTimedOutAndLoggedWithoutTheQuery) {
    const struct {
        const char* method;
        std::string url;
    } cases[] = {
        {"GET", server.Url("/slow?token=hunter2&user=me")},
        {"POST", server.Url("/slow?session=hunter2")},
    };
    for (const auto& c : cases) {
        warnings.clear();
        Answer a;
        if (std::string(c.method) == "GET")
            http->Get(c.url, kShortTimeout, Into(a));
        else
            http->PostForm(c.url, {{"password", "hunter2"}}, kShortTimeout, Into(a));
        ASSERT_TRUE(StepUntilAnswered(a)) << c.method << ": no time-out after " << kMaxFrames << " frames";
        const HttpResponse& r = *a.response;
        EXPECT_TRUE(r.timedOut) << c.method << ": " << r.error;
        EXPECT_EQ(r.status, 0) << c.method;
        EXPECT_EQ(r.body, "") << c.method;
        EXPECT_FALSE(r.Succeeded());
        EXPECT_NE(r.error.find("timed out after 0.2 s"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(std::string(c.method) + " " + server.Url("/slow")), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find("hunter2"), std::string::npos) << r.error;
        ASSERT_EQ(warnings.size(), 1u) << c.method;
        EXPECT_NE(warnings[0].find(server.Url("/slow")), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find("hunter2"), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find('?'), std::string::npos) << warnings[0];
    }
    // The server may take up a request only after the client gave up on it (a slow machine, or
    // one under ThreadSanitizer); it does take each up.
    EXPECT_TRUE(StepUntil([&] { return server.RequestCount("/slow") == std::size(cases); }))
        << "each request reached the server: " << server.RequestCount("/slow");
}

TEST_F(HttpClientTest, AnUnreachablePortGivesAnErrorThatIsNotATimeOut) {
    int closedPort = testing::FreeLoopbackPort();
    ASSERT_GT(closedPort, 0);
    Answer a;
    http->Get("http://127.0.0.1:" + std::to_string(closedPort) + "/status/200", kTimeout, Into(a));
    ASSERT_TRUE(StepUntilAnswered(a));
    EXPECT_EQ(a.response->status, 0);
    EXPECT_FALSE(a.response->timedOut);
    EXPECT_NE(a.response->error.find("failed:"), std::string::npos) << a.response->error;
    EXPECT_NE(a.response->error.find(std::to_string(closedPort)), std::string::npos) << a.response->error;
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    // Cancelled before its first frame, and while the server holds the answer.
    Answer early;
    HttpRequest earlyRequest = http->Get(server.Url("/status/200"), kTimeout, Into(early));
    earlyRequest.Cancel();
    EXPECT_FALSE(earlyRequest.Pending());

    Answer held;
    HttpRequest heldRequest = http->Get(server.Url("/slow"), kTimeout, Into(held));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/slow") == 1; }));
    EXPECT_TRUE(heldRequest.Pending());
    heldRequest.Cancel();
    EXPECT_FALSE(heldRequest.Pending());
    server.ReleaseSlow();

    StepPastOneRoundTrip();
    EXPECT_EQ(early.calls, 0);
    EXPECT_EQ(held.calls, 0);
    EXPECT_EQ(http->PendingRequests(), 0u);
    EXPECT_TRUE(warnings.empty()) << "a cancelled request is no failure: " << warnings.front();
    heldRequest.Cancel();  // cancelling again, or an empty handle, does nothing
    HttpRequest().Cancel();
    EXPECT_FALSE(HttpRequest().Pending());
}

TEST_F(HttpClientTest, AnOwnerDestroyedBeforeTheAnswerGetsNoCall) {
    auto& kept = world->CreateObject("kept").AddComponent<Asker>();
    auto& doomed = world->CreateObject("doomed").AddComponent<Asker>();
    int keptCalls = 0, doomedCalls = 0;
    HttpRequest keptRequest = kept.Ask(*http, server.Url("/slow"), keptCalls);
    HttpRequest doomedRequest = doomed.Ask(*http, server.Url("/slow"), doomedCalls);
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/slow") == 2; }));

    world->Destroy(&doomed.gameObject());
    world->StepFrames(1);  // freed at the end of this frame
    server.ReleaseSlow();

    ASSERT_TRUE(StepUntil([&] { return keptCalls > 0; }));
    StepPastOneRoundTrip();
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(doomedCalls, 0);
    EXPECT_FALSE(doomedRequest.Pending());
    EXPECT_FALSE(keptRequest.Pending());
}

TEST_F(HttpClientTest, RequestsRunningWhenTheWorldEndsAreDroppedWithoutCalls) {
    auto& asker = world->CreateObject("asker").AddComponent<Asker>();
    int askerCalls = 0;
    Answer ownerless;
    HttpRequest owned = asker.Ask(*http, server.Url("/slow"), askerCalls);
    HttpRequest plain = http->PostForm(server.Url("/slow"), {{"k", "v"}}, kTimeout, Into(ownerless));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/slow") == 2; }));
    HttpRequest refused = http->Get("ftp://127.0.0.1/never", kTimeout, Into(ownerless));  // due at the next poll

    http = nullptr;
    world.reset();
    server.ReleaseSlow();
    EXPECT_EQ(askerCalls, 0);
    EXPECT_EQ(ownerless.calls, 0);
    EXPECT_FALSE(owned.Pending());
    EXPECT_FALSE(plain.Pending());
    EXPECT_FALSE(refused.Pending());
    owned.Cancel();  // a handle outliving its client is harmless

    world = std::make_unique<TestWorld>();  // a fresh world works as before
    http = &HttpClient::Install(*world);
    StepPastOneRoundTrip();
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreAcceptedAndOthersAreRefusedNamingTheScheme) {
    const struct {
        const char* url;
        const char* names;  // expected in the error
    } cases[] = {
        {"file:///etc/passwd", "scheme \"file\" is not supported (only http and https)"},
        {"ftp://127.0.0.1/pub/file", "scheme \"ftp\" is not supported"},
        {"FTP://127.0.0.1/pub/file", "scheme \"ftp\" is not supported"},
        {"gopher://127.0.0.1/", "scheme \"gopher\" is not supported"},
        {"javascript:alert(1)", "scheme \"javascript\" is not supported"},
        {"httpx://127.0.0.1/", "scheme \"httpx\" is not supported"},
        {"127.0.0.1/report", "the URL has no scheme"},
        {"//127.0.0.1/report", "the URL has no scheme"},
        {"", "the URL has no scheme"},
    };
    for (const auto& c : cases) {
        for (const char* method : {"GET", "POST"}) {
            Answer a;
            if (std::string(method) == "GET")
                http->Get(c.url, kTimeout, Into(a));
            else
                http->PostForm(c.url, {{"logType", "Exception"}}, kTimeout, Into(a));
            EXPECT_EQ(a.calls, 0) << "refused inside the call: " << c.url;
            world->StepFrames(1);
            ASSERT_EQ(a.calls, 1) << c.url;
            const HttpResponse& r = *a.response;
            EXPECT_EQ(r.status, 0) << c.url;
            EXPECT_FALSE(r.timedOut) << c.url;
            EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(std::string("HttpClient: ") + method + " " + c.url + " refused"), std::string::npos)
                << r.error;
        }
    }
    EXPECT_EQ(warnings.size(), 2 * std::size(cases)) << "each refusal is logged";
    EXPECT_TRUE(server.Requests().empty());

    // The scheme is matched whatever its case.
    Answer upper;
    http->Get("HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/status/200", kTimeout, Into(upper));
    ASSERT_TRUE(StepUntilAnswered(upper));
    EXPECT_EQ(upper.response->status, 200) << upper.response->error;
}

TEST_F(HttpClientTest, ATimeOutThatIsNotPositiveIsRefusedNamingTheValueAndTheUrl) {
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {0.0, "got 0"},
        {-1.5, "got -1.5"},
        {std::nan(""), "got nan"},
        {std::numeric_limits<double>::infinity(), "got inf"},
    };
    for (const auto& c : cases) {
        Answer a;
        http->PostForm(server.Url("/form?key=hidden"), {{"a", "1"}}, c.seconds, Into(a));
        world->StepFrames(1);
        ASSERT_EQ(a.calls, 1) << c.shown;
        EXPECT_NE(a.response->error.find("time-out must be a positive number of seconds, " + std::string(c.shown)),
                  std::string::npos)
            << a.response->error;
        EXPECT_NE(a.response->error.find(server.Url("/form")), std::string::npos) << a.response->error;
        EXPECT_EQ(a.response->error.find("hidden"), std::string::npos) << a.response->error;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, CallbacksMayPostAgainAndAThrowingOneIsLogged) {
    Answer second;
    int exceptionsBefore = Log::Count(LogType::Exception);
    http->Get(server.Url("/status/200"), kTimeout, [&](const HttpResponse&) {
        http->Get(server.Url("/status/201"), kTimeout, Into(second));
        throw std::runtime_error("callback failed on purpose");
    });
    ASSERT_TRUE(StepUntilAnswered(second));
    EXPECT_EQ(second.response->status, 201);
    EXPECT_EQ(Log::Count(LogType::Exception), exceptionsBefore + 1);

    // An empty callback is allowed: the answer is dropped.
    HttpRequest silent = http->Get(server.Url("/status/200"), kTimeout, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !silent.Pending(); }));
}

TEST(HttpClientUrlTest, LoggableUrlKeepsSchemeHostPortAndPathOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://reports.example.com/api/v1/report?key=secret", "https://reports.example.com/api/v1/report"},
        {"https://user:pass@host:8443/p#frag", "https://host:8443/p"},
        {"http://token@host?x=1", "http://host"},
        {"http://host/a@b/c?d", "http://host/a@b/c"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"javascript:alert(1)?x", "javascript:alert(1)"},
        {"", ""},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(HttpClient::LoggableUrl(url), shown) << url;
}

TEST(HttpClientUrlTest, SchemeOfReadsTheSchemeInLowerCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/", "http"},     {"HTTPS://h/", "https"}, {"svn+ssh://h", "svn+ssh"}, {"file:///x", "file"},
        {"mailto:a@b", "mailto"},  {"h/path", ""},          {"1http://h", ""},          {"://h", ""},
        {"", ""},                  {"/a:b", ""},
    };
    for (const auto& [url, scheme] : cases) EXPECT_EQ(HttpClient::SchemeOf(url), scheme) << url;
}

// A 2xx is a success whatever its body: the client reads up to its cap and drops the rest. And
// however much arrives, one poll handles a bounded number of bytes, so a poll stays short.
TEST_F(HttpClientTest, ALargeAnswerIsReadInBoundedSlicesAndA2xxOverTheCapStillSucceeds) {
    const struct {
        const char* method;
        int status;
        bool succeeds;
    } cases[] = {{"GET", 200, true}, {"POST", 202, true}, {"GET", 503, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
        Answer a;
        std::string url = server.Url("/big/" + std::to_string(c.status));
        if (std::string(c.method) == "GET") http->Get(url, kTimeout, Into(a));
        else http->Post(url, "{}", "application/json", kTimeout, Into(a));
        size_t most = 0;
        ASSERT_TRUE(StepUntil([&] {
            most = std::max(most, http->LastPollBytes());
            return a.calls > 0;
        }));
        EXPECT_LE(most, HttpClient::MAX_BYTES_PER_POLL);
        EXPECT_GT(most, 0u);
        EXPECT_EQ(a.response->Succeeded(), c.succeeds) << a.response->error;
        if (c.succeeds) {
            EXPECT_EQ(a.response->status, c.status);
            EXPECT_EQ(a.response->body.size(), HttpClient::MAX_BODY_BYTES);
            EXPECT_TRUE(a.response->bodyTruncated);
        }
    }
    // Only the failing status is a warning.
    ASSERT_EQ(warnings.size(), 1u) << warnings.front();
    EXPECT_NE(warnings[0].find("/big/503"), std::string::npos) << warnings[0];
}

// Redirects are followed to http and https only, a bounded number of times; one that is not
// followed is a single warning naming the status and where it pointed, and reaches the callback
// as its status.
TEST_F(HttpClientTest, RedirectsAreFollowedToHttpOnlyAndOnesNotFollowedAreLoggedWithStatusAndLocation) {
    const std::string form = server.Url("/form");
    const std::string loop = server.Url("/loop");
    const struct {
        const char* what;
        std::string url;
        int status;             // what the callback sees
        size_t formPosts;       // POSTs that reached /form
        std::string warning;    // in the one warning; empty when none
    } cases[] = {
        {"307 to http", server.Url("/redirect/307?to=") + form, 200, 1, ""},
        {"308 to http", server.Url("/redirect/308?to=") + form, 200, 1, ""},
        {"302 keeps the POST", server.Url("/redirect/302?to=") + form, 200, 1, ""},
        {"to another scheme", server.Url("/redirect/307?to=ftp://127.0.0.1/secret"), 307, 0,
         "answered 307 redirecting to ftp://127.0.0.1/secret"},
        {"to a file", server.Url("/redirect/301?to=file:///etc/passwd"), 301, 0, "redirecting to file:///etc/passwd"},
        {"for ever", loop, 307, 0, "answered 307 redirecting to " + server.Url("/loop")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        size_t formBefore = server.RequestCount("/form");
        size_t redirectsBefore = server.Requests().size();
        Answer a;
        http->PostForm(c.url, {{"k", "v"}}, kTimeout, Into(a));
        ASSERT_TRUE(StepUntilAnswered(a));
        EXPECT_EQ(a.response->status, c.status) << a.response->error;
        EXPECT_EQ(server.RequestCount("/form") - formBefore, c.formPosts);
        EXPECT_LE(server.Requests().size() - redirectsBefore, HttpClient::MAX_REDIRECTS + 1u);
        if (c.formPosts > 0) {
            EXPECT_EQ(server.Requests().back().method, "POST");
            EXPECT_EQ(server.Requests().back().body, "k=v");
        }
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
            EXPECT_EQ(warnings[0].find("to="), std::string::npos) << "the query was logged: " << warnings[0];
        }
    }
}

}  // namespace
}  // namespace marimo

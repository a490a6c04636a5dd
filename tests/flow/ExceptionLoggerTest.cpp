#include "flow/ExceptionLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "flow/FlowFixture.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/Device.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/Network.h"
#include "platform/testing/TestWorld.h"
#include "recording/Recording.h"
#include "support/Loopback.h"

namespace marimo {
namespace {

constexpr int kTimeout = 10;

class ExceptionLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::UnsetProxies();
        ASSERT_GT(server.Port(), 0);
        Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        world = std::make_unique<TestWorld>();
        log = std::make_unique<testing::LogLines>();
    }
    void TearDown() override {
        log.reset();
        world.reset();
        Network::SetReachabilityOverride(std::nullopt);
    }

    template <class Done>
    bool StepUntil(Done done) {
        return testing::StepUntil(*world, done);
    }
    bool StepUntilReports(size_t n) {
        return StepUntil([&] { return server.RequestCount("/form") >= n; });
    }

    LoopbackServer server;
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<testing::LogLines> log;
};

TEST_F(ExceptionLoggerTest, AnExceptionIsPostedAsTheReportFormAndAnEmptyMessageIsNamed) {
    ExceptionLogger::Initialize(server.Url("/form"), kTimeout);
    Log::Exception(std::runtime_error(""));
    ASSERT_TRUE(StepUntilReports(1));
    auto r = server.Requests().at(0);
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(r.params.find("logType")->second, "Exception");
    EXPECT_EQ(r.params.find("message")->second, "Raises a exception, but message is empty");
    EXPECT_NE(r.params.find("stackTrace")->second, "");
    EXPECT_EQ(r.params.find("version")->second, Device::AppVersion());
    EXPECT_EQ(r.params.find("sysLanguage")->second, Device::SystemLanguage());
    // The fields in the report's order.
    EXPECT_EQ(r.body.rfind("logType=", 0), 0u) << r.body;
    EXPECT_LT(r.body.find("&message="), r.body.find("&stackTrace="));
    EXPECT_LT(r.body.find("&stackTrace="), r.body.find("&version="));
    EXPECT_LT(r.body.find("&version="), r.body.find("&sysLanguage="));
}

TEST_F(ExceptionLoggerTest, WarningsErrorsAndPlainLinesAreNotReported) {
    ExceptionLogger::Initialize(server.Url("/form"), kTimeout);
    Log::Info("plain");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Assert(true, "holds");
    Log::Assert(false, "the assert");  // the one that counts, and a marker for the ones before
    ASSERT_TRUE(StepUntilReports(1));
    world->StepFrames(30);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params.find("logType")->second, "Assert");
    EXPECT_EQ(requests[0].params.find("message")->second, "the assert");
}

TEST_F(ExceptionLoggerTest, WithoutNetworkAnAssertIsOneDebugLineAndNoRequest) {
    ExceptionLogger::Initialize(server.Url("/form"), kTimeout);
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    size_t before = log->lines.size();
    Log::Assert(false, "lost touch");
    world->StepFrames(2);
    EXPECT_EQ(HttpClient::Find(*world)->PendingRequests(), 0u);
    std::vector<std::string> infos;
    for (size_t i = before; i < log->lines.size(); ++i)
        if (log->lines[i].type == LogType::Info) infos.push_back(log->lines[i].message);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].rfind("lost touch\n", 0), 0u) << infos[0];
    EXPECT_GT(infos[0].size(), std::string("lost touch\n").size());  // the stack trace follows
    EXPECT_EQ(server.RequestCount("/form"), 0u);
}

TEST_F(ExceptionLoggerTest, AnExceptionLoggedOnAnotherThreadIsReportedFromTheMainThread) {
    ExceptionLogger::Initialize(server.Url("/form"), kTimeout);
    std::thread worker([] { Log::Exception(std::runtime_error("from a worker")); });
    worker.join();
    ASSERT_TRUE(StepUntilReports(1));
    EXPECT_EQ(server.Requests().at(0).params.find("message")->second, "from a worker");
}

TEST_F(ExceptionLoggerTest, TheUrlIsLoggedWithoutCredentialsOrQuery) {
    std::string url = "http://reporter:hunter2@127.0.0.1:" + std::to_string(server.Port()) + "/form?token=s3cret";
    ExceptionLogger::Initialize(url, kTimeout);
    for (const auto& l : log->lines) {
        EXPECT_EQ(l.message.find("hunter2"), std::string::npos) << l.message;
        EXPECT_EQ(l.message.find("s3cret"), std::string::npos) << l.message;
    }
    EXPECT_EQ(log->Count(LogType::Info, "[ExceptionLogger] reports go to http://127.0.0.1:" +
                                            std::to_string(server.Port()) + "/form"),
              1);
    EXPECT_EQ(ExceptionLogger::Instance()->ServerUrl(), url);
}

TEST_F(ExceptionLoggerTest, InitialisingAgainKeepsOneSubscriptionAndABadTimeOutIsRefused) {
    ExceptionLogger::Initialize(server.Url("/status/500"), kTimeout);
    ExceptionLogger::Initialize(server.Url("/form"), kTimeout);
    Log::Exception(std::runtime_error("once"));
    ASSERT_TRUE(StepUntilReports(1));
    world->StepFrames(30);
    EXPECT_EQ(server.RequestCount("/form"), 1u);
    EXPECT_THROW(ExceptionLogger::Initialize(server.Url("/form"), 0), std::invalid_argument);
    EXPECT_EQ(ExceptionLogger::Instance()->Timeout(), kTimeout);
}

TEST_F(ExceptionLoggerTest, NothingIsReportedBeforeInitialize) {
    ExceptionLogger::Instance();
    Log::Exception(std::runtime_error("early"));
    world->StepFrames(30);
    EXPECT_EQ(HttpClient::Install(*world).PendingRequests(), 0u);
    EXPECT_FALSE(ExceptionLogger::Instance()->Subscribed());
}

// A report server that never answers must cost the frames nothing: they go on while the
// report waits for its time-out.
TEST_F(ExceptionLoggerTest, AStalledReportServerNeverHoldsAFrame) {
    ExceptionLogger::Initialize(server.Url("/slow"), kTimeout);
    Log::Exception(std::runtime_error("stalled"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/slow") == 1; }));
    uint64_t frames = Time::FrameCount();
    world->StepFrames(600);
    EXPECT_EQ(Time::FrameCount(), frames + 600);
    EXPECT_EQ(HttpClient::Find(*world)->PendingRequests(), 1u);
    server.ReleaseSlow();
}

TEST_F(ExceptionLoggerTest, AReportToADeadServerIsDroppedWithoutRetry) {
    int port = testing::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    ExceptionLogger::Initialize("http://127.0.0.1:" + std::to_string(port) + "/report", kTimeout);
    Log::Exception(std::runtime_error("nobody listens"));
    HttpClient& http = *HttpClient::Find(*world);
    EXPECT_EQ(http.PendingRequests(), 1u);
    ASSERT_TRUE(StepUntil([&] { return http.PendingRequests() == 0; }));
    world->StepFrames(120);
    EXPECT_EQ(http.PendingRequests(), 0u);
}

// One exception a frame against a server that never answers: the reports in flight stay at the
// cap, and what was dropped is counted in one line once the minute is over.
TEST_F(ExceptionLoggerTest, ReportsInFlightStayAtTheCapAndTheDroppedAreCountedInOneLine) {
    ExceptionLogger::Initialize(server.Url("/slow"), kTimeout, {.maxInFlight = 3, .maxPerMinute = 1000});
    HttpClient& http = *HttpClient::Find(*world);
    size_t most = 0;
    for (int i = 0; i < 20; ++i) {
        Log::Exception(std::runtime_error("every frame " + std::to_string(i)));
        world->StepFrames(1);
        most = std::max(most, http.PendingRequests());
    }
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(ExceptionLogger::Instance()->DroppedReports(), 17u);
    world->StepSeconds(61.0f);
    auto warnings = log->Of(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("17 reports dropped"), std::string::npos) << warnings[0];
    server.ReleaseSlow();
}

TEST_F(ExceptionLoggerTest, ReportsPerMinuteStayAtTheCapOnTheWorldsRealClock) {
    ExceptionLogger::Initialize(server.Url("/form"), kTimeout, {.maxInFlight = 100, .maxPerMinute = 5});
    HttpClient& http = *HttpClient::Find(*world);
    // In one frame: waiting for answers would step the clock past the minute.
    for (int i = 0; i < 8; ++i) Log::Exception(std::runtime_error("burst " + std::to_string(i)));
    EXPECT_EQ(http.PendingRequests(), 5u);
    ASSERT_TRUE(StepUntil([&] { return http.PendingRequests() == 0; }));
    EXPECT_EQ(server.RequestCount("/form"), 5u);
    world->StepSeconds(61.0f);
    auto warnings = log->Of(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3 reports dropped"), std::string::npos) << warnings[0];
    // A new minute takes reports again.
    Log::Exception(std::runtime_error("later"));
    ASSERT_TRUE(StepUntilReports(6));
}

// A report carries the run's recording so far, or says why it does not.
TEST_F(ExceptionLoggerTest, AReportCarriesTheRunsRecordingWithinItsBound) {
    Recording run;
    run.version = Device::AppVersion();
    run.source = "fair";
    run.seed = 5;
    run.frames = 90;
    InputEvent press;
    press.kind = InputEvent::Kind::Down;
    press.canvas = {540.0, 960.0};
    run.events.push_back({12, press});
    const std::string bytes = run.Encode();
    ExceptionLogger::SetRunRecording([bytes] { return bytes; });
    struct Case {
        int maxRecordingBytes;
        bool carried;
    };
    const Case cases[] = {{static_cast<int>(bytes.size()), true}, {static_cast<int>(bytes.size()) - 1, false}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.maxRecordingBytes);
        ExceptionLogger::Initialize(server.Url("/form"), kTimeout, {.maxRecordingBytes = c.maxRecordingBytes});
        Log::Exception(std::runtime_error("in the run"));
        ASSERT_TRUE(StepUntilReports(i + 1));
        auto r = server.Requests().at(i);
        auto field = r.params.find("recording");
        auto omitted = r.params.find("recordingOmitted");
        if (c.carried) {
            ASSERT_NE(field, r.params.end());
            EXPECT_EQ(omitted, r.params.end());
            const Crypto::Bytes decoded = Crypto::Base64Decode(field->second);
            const Recording back = Recording::Decode(std::string(decoded.begin(), decoded.end()));
            EXPECT_EQ(back.frames, 90u);
            ASSERT_EQ(back.events.size(), 1u);
            EXPECT_EQ(back.events[0].frame, 12u);
        } else {
            EXPECT_EQ(field, r.params.end());
            ASSERT_NE(omitted, r.params.end());
            EXPECT_NE(omitted->second.find("over the limit of " + std::to_string(c.maxRecordingBytes)), std::string::npos)
                << omitted->second;
        }
    }
    ExceptionLogger::SetRunRecording({});
}

}  // namespace
}  // namespace marimo

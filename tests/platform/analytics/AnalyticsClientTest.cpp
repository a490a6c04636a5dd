/*
 * Tests the path of an analytics event: LogEvent queues it in memory, a store step on a worker
 * thread (or in the world's frames in cooperative mode) writes it to the SQLite outbox, and
 * batches go from there to an HTTP endpoint as OTLP JSON. A 2xx answer removes a batch; a full
 * queue or outbox drops its oldest events with a count. The tests step the world until a counter
 * reaches its value, then compare what a local server received or what a second connection reads
 * from the file. The client belongs to the world, so references to it end with world.reset().
 */
#include "platform/analytics/AnalyticsClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/analytics/OtlpTestServer.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/TempDataDir.h"
#include "platform/testing/TestWorld.h"
#include "support/Loopback.h"

namespace marimo {
namespace {

using nlohmann::json;

// Returns the value of the first attribute with this key. The marker for an absent key makes a
// comparison fail with a readable text instead of an exception.
std::string Attr(const json& record, const std::string& key) {
    for (const auto& a : record.at("attributes"))
        if (a.at("key") == key) return a.at("value").at("stringValue").get<std::string>();
    return "<missing>";
}

// The log records of one OTLP request body, checked for the shape a collector expects.
std::vector<json> LogRecords(const std::string& body) {
    // parse() throws on malformed JSON and at() on a missing key, so a body of the wrong shape
    // fails the test even where no check names the field.
    json request = json::parse(body);
    EXPECT_EQ(request.at("resourceLogs").size(), 1u);
    const json& resource = request.at("resourceLogs").at(0);
    // One matching attribute is enough. The value is read only when the key matches, so attributes
    // with other value types do not throw.
    bool named = false;
    for (const auto& a : resource.at("resource").at("attributes"))
        named |= a.at("key") == "service.name" && a.at("value").at("stringValue") == "marimo-squad";
    EXPECT_TRUE(named) << body;
    EXPECT_EQ(resource.at("scopeLogs").size(), 1u);
    std::vector<json> out;
    for (const auto& r : resource.at("scopeLogs").at(0).at("logRecords")) {
        // OTLP JSON carries 64-bit integers as strings, because a reader that stores numbers as
        // doubles would lose digits: nanoseconds since 1970 are about 1.7e18, while doubles are
        // exact only up to about 9e15.
        EXPECT_TRUE(r.at("timeUnixNano").is_string());
        EXPECT_GT(std::stoll(r.at("timeUnixNano").get<std::string>()), 0);
        out.push_back(r);
    }
    return out;
}

// Flattens the requests into event names in order of arrival. By default it keeps only requests
// answered with 2xx; with acceptedOnly false a batch that was sent again appears once per attempt.
std::vector<std::string> BodyNames(const std::vector<OtlpTestServer::Received>& requests, bool acceptedOnly = true) {
    std::vector<std::string> names;
    for (const auto& req : requests) {
        if (acceptedOnly && (req.answered < 200 || req.answered >= 300)) continue;
        for (const auto& r : LogRecords(req.body)) names.push_back(r.at("body").at("stringValue").get<std::string>());
    }
    return names;
}

class AnalyticsClientTest : public TempDataDir {
protected:
    void SetUp() override {
        TempDataDir::SetUp();
        // A proxy set in the environment could otherwise catch the requests meant for the loopback
        // server.
        testing::UnsetProxies();
        world = std::make_unique<TestWorld>();
    }
    // Destroying the world closes the client and its outbox before the base class deals with the
    // directory.
    void TearDown() override {
        world.reset();
        TempDataDir::TearDown();
    }

    // Installs a client with short retry waits: 0.5 s after the first failure, then 1 s, then 2 s,
    // where the maximum holds it. The defaults for batch size and limit are large enough that
    // tests not about them stay in one batch and drop nothing.
    AnalyticsClient& Install(std::string endpoint, size_t batchSize = 100, size_t limit = 1000) {
        AnalyticsClientOptions o;
        o.outboxFile = dir_ / AnalyticsOutbox::FILE_NAME;
        o.endpoint = std::move(endpoint);
        o.batchSize = batchSize;
        o.outboxLimit = limit;
        o.requestTimeoutSeconds = 10.0;
        o.retryMinSeconds = 0.5;
        o.retryMaxSeconds = 2.0;
        return AnalyticsClient::Install(*world, o);
    }

    // Steps the world until done() holds. Callers assert the result, so that a condition never
    // reached ends the test there.
    template <class Done>
    bool StepUntil(Done done) {
        return testing::StepUntil(*world, done);
    }

    std::unique_ptr<TestWorld> world;
};

TEST_F(AnalyticsClientTest, ABatchArrivesAsOtlpJsonWithEveryEventInOrder) {
    OtlpTestServer server;
    ASSERT_GT(server.Port(), 0);
    AnalyticsClient& client = Install(server.Endpoint());
    // Set before the events are logged, since each record is expected to carry this id.
    client.SetUserId("device-1");
    const std::vector<std::string> names = {"f_tutorial_start", "f_game_start", "e_totem_1", "e_totem_2", "e_game_over"};
    for (const auto& n : names) client.LogEvent(n);

    ASSERT_TRUE(StepUntil([&] { return client.DeliveredEvents() == names.size(); }));
    auto requests = server.Requests();
    // Five events fit into one batch of 100, so they have to share a single request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].contentType, "application/json");
    auto records = LogRecords(requests[0].body);
    ASSERT_EQ(records.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(records[i].at("body").at("stringValue"), names[i]);
        EXPECT_EQ(Attr(records[i], "session.id"), client.SessionId());
        EXPECT_EQ(Attr(records[i], "user.id"), "device-1");
        EXPECT_EQ(Attr(records[i], "app.version"), Device::AppVersion());
        EXPECT_EQ(Attr(records[i], "system.language"), Device::SystemLanguage());
    }
    EXPECT_EQ(client.SessionId().size(), 32u);
    EXPECT_EQ(client.PendingEvents(), 0u);
}

TEST_F(AnalyticsClientTest, BatchesGoOneAtATimeInOrder) {
    OtlpTestServer server;
    ASSERT_GT(server.Port(), 0);
    // With a batch size of 2, five events make three requests: e1 and e2, e3 and e4, then e5.
    AnalyticsClient& client = Install(server.Endpoint(), 2);
    for (int i = 1; i <= 5; ++i) client.LogEvent("e" + std::to_string(i));
    ASSERT_TRUE(StepUntil([&] { return client.DeliveredEvents() == 5; }));
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(BodyNames(server.Requests()), (std::vector<std::string>{"e1", "e2", "e3", "e4", "e5"}));
}

TEST_F(AnalyticsClientTest, WithTheServerDownNothingIsLostAndItAllArrivesOnceItIsBack) {
    // The port is free but nobody listens on it, so connections are refused until the server below
    // takes it.
    int port = testing::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    AnalyticsClient& client = Install("http://127.0.0.1:" + std::to_string(port) + "/");
    for (const char* n : {"a", "b", "c"}) client.LogEvent(n);

    // Refused connections: the attempts back off in real time, doubling up to the maximum.
    std::vector<double> attemptTimes;
    for (size_t n = 1; n <= 4; ++n) {
        ASSERT_TRUE(StepUntil([&] { return client.Attempts() == n; }));
        attemptTimes.push_back(Time::RealTime());
        // Waits for the attempt to end, so that the next round times a new attempt and the pending
        // count is read between two of them.
        ASSERT_TRUE(StepUntil([&] { return !client.Delivering(); }));
    }
    // Only lower bounds are checked, for waits of 0.5, 1 and 2 seconds; a slow machine may make
    // the gaps longer.
    EXPECT_GE(attemptTimes[1] - attemptTimes[0], 0.5);
    EXPECT_GE(attemptTimes[2] - attemptTimes[1], 1.0);
    EXPECT_GE(attemptTimes[3] - attemptTimes[2], 2.0);
    EXPECT_EQ(client.PendingEvents(), 3u);
    // Logged during the back-off, so it has to line up behind the three events already waiting.
    client.LogEvent("d");

    OtlpTestServer server(port);
    ASSERT_EQ(server.Port(), port) << "the port was taken meanwhile";
    ASSERT_TRUE(StepUntil([&] { return client.DeliveredEvents() == 4; }));
    EXPECT_EQ(BodyNames(server.Requests()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(client.PendingEvents(), 0u);
}

TEST_F(AnalyticsClientTest, AnErrorAnswerKeepsTheBatchUntilOneSucceeds) {
    OtlpTestServer server;
    ASSERT_GT(server.Port(), 0);
    server.SetStatus(503);
    AnalyticsClient& client = Install(server.Endpoint());
    client.LogEvent("e_game_clear");
    // Two attempts made and none under way means that both were refused, so the batch must still
    // be there.
    ASSERT_TRUE(StepUntil([&] { return client.Attempts() == 2 && !client.Delivering(); }));
    EXPECT_EQ(client.PendingEvents(), 1u);
    EXPECT_EQ(client.DeliveredEvents(), 0u);
    server.SetStatus(200);
    ASSERT_TRUE(StepUntil([&] { return client.DeliveredEvents() == 1; }));
    // Further stepping gives an unwanted second delivery the chance to arrive.
    world->StepSeconds(5.0f);
    EXPECT_EQ(BodyNames(server.Requests()), std::vector<std::string>{"e_game_clear"});
    // With one event logged, each request holds one record, so equal counts show that every
    // attempt carried the same whole batch.
    EXPECT_EQ(BodyNames(server.Requests(), false).size(), server.Requests().size());
}

// A collector that answers 2xx with a body over the client's cap has taken the batch: it is not
// sent again.
TEST_F(AnalyticsClientTest, A2xxWithAHugeBodyIsADeliveryAndTheBatchIsNotSentAgain) {
    OtlpTestServer server;
    ASSERT_GT(server.Port(), 0);
    // One mebibyte over the cap: the status says success although the body is too large for the
    // client to take.
    server.SetBodyBytes(HttpClient::MAX_BODY_BYTES + (1u << 20));
    AnalyticsClient& client = Install(server.Endpoint());
    for (const auto& n : {"a", "b", "c"}) client.LogEvent(n);
    ASSERT_TRUE(StepUntil([&] { return client.DeliveredEvents() == 3; }));
    world->StepSeconds(5.0f);
    // A single request shows both that the three events went together and that no retry followed.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(client.PendingEvents(), 0u);
}

TEST_F(AnalyticsClientTest, DeliveryGoesOnWhileTheGameIsPaused) {
    OtlpTestServer server;
    ASSERT_GT(server.Port(), 0);
    AnalyticsClient& client = Install(server.Endpoint());
    // Scaled time stands still from here, so delivery must not depend on it.
    Time::SetTimeScale(0.0f);
    client.LogEvent("f_tutorial_start");
    ASSERT_TRUE(StepUntil([&] { return client.DeliveredEvents() == 1; }));
}

TEST_F(AnalyticsClientTest, AFullOutboxDropsTheOldestWithACount) {
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / AnalyticsOutbox::FILE_NAME;
    // Five events against a limit of 3 push out the oldest two, e1 and e2, and leave e3 to e5.
    o.outboxLimit = 3;
    o.cooperative = true;  // one store step takes all five
    AnalyticsClient& client = AnalyticsClient::Install(*world, o);
    for (int i = 1; i <= 5; ++i) client.LogEvent("e" + std::to_string(i));
    world->StepFrames(1);
    EXPECT_EQ(client.PendingEvents(), 3u);
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dropped the oldest 2 (2 so far)"), std::string::npos) << warnings[0];
    // A second outbox object reads the same file while the client still has it open; its own limit
    // of 10 is above the three rows.
    AnalyticsOutbox box(client.OutboxFile(), 10);
    std::vector<std::string> names;
    for (const auto& r : box.Oldest(10)) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"e3", "e4", "e5"}));
}

TEST_F(AnalyticsClientTest, TheDependencyCheckReportsTheOutboxAndTheEndpointOnAWorkerThread) {
    struct Case {
        const char* what;
        bool brokenOutbox;
        const char* endpoint;
        AnalyticsDependencyStatus expected;
    } cases[] = {
        {"sound outbox, endpoint", false, "http://127.0.0.1:9/", AnalyticsDependencyStatus::Available},
        {"sound outbox, no endpoint", false, "", AnalyticsDependencyStatus::NoEndpoint},
        {"no outbox", true, "http://127.0.0.1:9/", AnalyticsDependencyStatus::OutboxUnavailable},
    };
    WriteFile(dir_ / "plain-file", "x");
    for (const Case& c : cases) {
        // Resetting first keeps two worlds from being alive at once, since the assignment alone
        // would build the new one before destroying the old.
        world.reset();
        world = std::make_unique<TestWorld>();
        AnalyticsClientOptions o;
        o.outboxFile = c.brokenOutbox ? dir_ / "plain-file" / "outbox.sqlite" : dir_ / "ok.sqlite";
        o.endpoint = c.endpoint;
        AnalyticsClient& client = AnalyticsClient::Install(*world, o);
        EXPECT_EQ(client.OutboxOpen(), !c.brokenOutbox) << c.what;
        // get() below blocks until the callback has run, so the callback may capture these locals
        // by reference. The callback sets the user id before it fulfils the promise, so the id is
        // in place when the checks read it.
        std::promise<std::pair<AnalyticsDependencyStatus, std::thread::id>> result;
        client.CheckDependenciesAsync([&](AnalyticsDependencyStatus s) {
            client.SetUserId("set-from-the-worker");
            result.set_value({s, std::this_thread::get_id()});
        });
        auto [status, thread] = result.get_future().get();
        EXPECT_EQ(status, c.expected) << c.what;
        EXPECT_NE(thread, std::this_thread::get_id()) << c.what;
        EXPECT_EQ(client.UserId(), "set-from-the-worker");
    }
    // The broken outbox was reported when the client was made, naming the file.
    auto warnings = Logged(LogType::Warning);
    // The broken case runs last, so finding its path in the first warning also shows that the two
    // sound cases gave none.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("plain-file"), std::string::npos) << warnings[0];
}

TEST_F(AnalyticsClientTest, BadOptionsAreRefusedWithTheirName) {
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "x.sqlite";
    // Takes the options by value and builds the client directly, so the constructor itself has to
    // throw. Another exception type is not caught here and fails the test.
    auto refused = [&](AnalyticsClientOptions bad, const std::string& word) {
        try {
            AnalyticsClient client(*world, bad);
            ADD_FAILURE() << "accepted options meant to fail on " << word;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
        }
    };
    auto o1 = o; o1.batchSize = 0; refused(o1, "batchSize");
    auto o2 = o; o2.outboxLimit = 0; refused(o2, "outboxLimit");
    // Each value is fine alone; the pair is refused because the maximum of 0.1 lies below the
    // minimum of 1.0.
    auto o3 = o; o3.retryMaxSeconds = 0.1; o3.retryMinSeconds = 1.0; refused(o3, "retryMaxSeconds");
    // Here the message has to quote the endpoint itself, whose scheme is not HTTP.
    auto o4 = o; o4.endpoint = "ftp://collector/"; refused(o4, "ftp://collector/");
    auto o5 = o; o5.requestTimeoutSeconds = 0; refused(o5, "requestTimeoutSeconds");
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// Another connection (another process, in the field) holding a write transaction on the outbox.
class OutboxLock {
public:
    // Opens without the create flag, so the outbox must already exist: install the client first.
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Check Held() before relying on the lock.
    explicit OutboxLock(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The transaction ends before the connection closes; Release does nothing if it was already
    // called.
    ~OutboxLock() {
        Release();
        sqlite3_close(db_);
    }
    bool Held() const { return held_; }
    void Release() {
        if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// Reads the file through its own connection, with a limit far above the counts used here. Call it
// once the client has written its queue.
std::vector<std::string> StoredNames(const std::filesystem::path& file) {
    AnalyticsOutbox box(file, 1'000'000);
    std::vector<std::string> names;
    for (const auto& r : box.Oldest(1'000'000)) names.push_back(r.name);
    return names;
}

// Both ends are included: 4 to 8 gives e4, e5, e6, e7, e8. The result is empty if from is above
// to.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("e" + std::to_string(i));
    return out;
}

TEST_F(AnalyticsClientTest, ALockedOutboxNeitherStallsTheFrameNorLosesEvents) {
    for (bool cooperative : {false, true}) {
        SCOPED_TRACE(cooperative ? "cooperative" : "worker thread");
        world.reset();
        // The world was reset just before, so the old outbox is closed when its folder is removed,
        // and each mode starts with an empty file.
        std::filesystem::remove_all(dir_);
        world = std::make_unique<TestWorld>();
        AnalyticsClientOptions o;
        o.outboxFile = dir_ / AnalyticsOutbox::FILE_NAME;
        o.cooperative = cooperative;
        AnalyticsClient& client = AnalyticsClient::Install(*world, o);
        ASSERT_TRUE(client.OutboxOpen());
        {
            OutboxLock lock(o.outboxFile);
            ASSERT_TRUE(lock.Held());
            for (const auto& n : Numbered(1, 20)) client.LogEvent(n);
            world->StepFrames(30);
            // None of the 20 can be written under the lock, so they are all still in memory and
            // count as pending.
            EXPECT_EQ(client.PendingEvents(), 20u);
            // The main thread must not sit in a wait for the lock, not even in cooperative mode,
            // where it does the storing itself.
            EXPECT_EQ(client.MainThreadBusyWaits(), 0u);
            EXPECT_TRUE(Logged(LogType::Error).empty());
        }
        // The lock ended with the block above, so the queue can now drain into the file.
        ASSERT_TRUE(StepUntil([&] { return client.QueuedEvents() == 0; }));
        EXPECT_EQ(client.PendingEvents(), 20u);
        world.reset();
        // An exact match in order: nothing lost, nothing stored twice by the repeated tries.
        EXPECT_EQ(StoredNames(o.outboxFile), Numbered(1, 20));
    }
}

TEST_F(AnalyticsClientTest, WhileTheOutboxIsLockedMemoryIsBoundedAndTheOldestAreDroppedWithACount) {
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / AnalyticsOutbox::FILE_NAME;
    // Eight events against a queue of 5: e1 to e3 are dropped, e4 to e8 stay and are stored once
    // the lock goes.
    o.queueLimit = 5;
    o.cooperative = true;
    AnalyticsClient& client = AnalyticsClient::Install(*world, o);
    {
        OutboxLock lock(o.outboxFile);
        ASSERT_TRUE(lock.Held());
        for (const auto& n : Numbered(1, 8)) client.LogEvent(n);
        world->StepFrames(3);
        EXPECT_EQ(client.QueuedEvents(), 5u);
    }
    ASSERT_TRUE(StepUntil([&] { return client.QueuedEvents() == 0; }));
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dropped the oldest 3"), std::string::npos) << warnings[0];
    world.reset();
    EXPECT_EQ(StoredNames(o.outboxFile), Numbered(4, 8));
}

// A lock that never goes (another program, or a folder gone read-only under an open outbox) is
// said once, not once a frame.
TEST_F(AnalyticsClientTest, AnOutboxThatStaysLockedIsSaidOnce) {
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / AnalyticsOutbox::FILE_NAME;
    o.cooperative = true;
    AnalyticsClient& client = AnalyticsClient::Install(*world, o);
    // Declared in the test body, so it is released before TearDown destroys the client.
    OutboxLock lock(o.outboxFile);
    ASSERT_TRUE(lock.Held());
    client.LogEvent("e1");
    world->StepFrames(500);
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("stays locked"), std::string::npos) << warnings[0];
    // The event is kept for a later try, not given up with the warning.
    EXPECT_EQ(client.QueuedEvents(), 1u);
    EXPECT_EQ(client.MainThreadBusyWaits(), 0u);
}

TEST_F(AnalyticsClientTest, ACorruptOutboxIsMovedAsideAndAFreshOneKeepsTheEvents) {
    const auto file = dir_ / AnalyticsOutbox::FILE_NAME;
    // Not a SQLite header, so the file cannot be opened as a database.
    const std::string garbage(4096, 'g');
    WriteFile(file, garbage);
    {
        AnalyticsClientOptions o;
        o.outboxFile = file;
        AnalyticsClient& client = AnalyticsClient::Install(*world, o);
        EXPECT_TRUE(client.OutboxOpen());
        client.LogEvent("after");
        // Destroying the world here makes the client store its event and close the file before the
        // checks below read it.
        world.reset();
    }
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string() + ".corrupt"), std::string::npos) << warnings[0];
    EXPECT_TRUE(Logged(LogType::Error).empty());
    // The old file is kept byte for byte under the new name, not deleted or repaired.
    EXPECT_EQ(ReadFile(file.string() + ".corrupt"), garbage);
    EXPECT_EQ(StoredNames(file), std::vector<std::string>{"after"});

    // The next start finds a sound outbox and says nothing.
    world = std::make_unique<TestWorld>();
    AnalyticsClientOptions o;
    o.outboxFile = file;
    EXPECT_TRUE(AnalyticsClient::Install(*world, o).OutboxOpen());
    // The log covers the whole test, so a count of 1 is the earlier warning and the second start
    // added none.
    EXPECT_EQ(Logged(LogType::Warning).size(), 1u);
}

// A data folder the game cannot write: one warning naming the file and what to do, no error or
// stack trace, and events are dropped quietly while the game goes on.
TEST_F(AnalyticsClientTest, AnOutboxThatCannotBeMadeCostsOneWarningAndTheGameGoesOn) {
    // A plain file in place of the folder makes creating the outbox fail on any system.
    WriteFile(dir_ / "plain-file", "x");
    AnalyticsClientOptions o;
    o.outboxFile = dir_ / "plain-file" / AnalyticsOutbox::FILE_NAME;
    AnalyticsClient& client = AnalyticsClient::Install(*world, o);
    EXPECT_FALSE(client.OutboxOpen());
    for (const auto& n : Numbered(1, 10)) client.LogEvent(n);
    world->StepFrames(3);
    EXPECT_TRUE(Logged(LogType::Error).empty());
    auto warnings = Logged(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(o.outboxFile.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("MARIMO_DATA_DIR"), std::string::npos) << warnings[0];
    // One line only, so no stack trace hides in the warning.
    EXPECT_EQ(warnings[0].find('\n'), std::string::npos) << warnings[0];
    // All ten are counted as lost, so none waits in memory for an outbox that will not come.
    EXPECT_EQ(client.LostEvents(), 10u);
}

}  // namespace
}  // namespace marimo

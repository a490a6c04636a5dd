#pragma once
// The analytics outbox: an SQLite database in WAL mode holding events until they are delivered.
// Each Append is one transaction, so a kill (even kill -9) at any moment leaves every event
// written before it whole and readable, and none half-written. The outbox is bounded: when an
// Append would hold more than `limit` events, the oldest are dropped in the same transaction.
//
// Failures (cannot open, disk full, a damaged file, a lock held elsewhere) raise
// AnalyticsOutboxError naming the file and SQLite's reason, with its kind; what was stored
// before stays. One thread at a time per outbox; another process or connection may read it
// meanwhile (Check does).
//
// A write transaction held by another connection is waited for (briefly, a few tens of
// milliseconds) only while the wait rule says so; otherwise the call fails at once as Busy.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsRecord.h"

struct sqlite3;
struct sqlite3_stmt;

namespace marimo {

class AnalyticsOutboxError : public std::runtime_error {
public:
    enum class Kind {
        Failed,   // cannot open or write (a read-only folder, a full disk)
        Busy,     // another connection holds the lock; try again later
        Corrupt,  // the file is not a database or is damaged
    };
    AnalyticsOutboxError(const std::string& what, Kind kind = Kind::Failed) : std::runtime_error(what), kind_(kind) {}
    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

class AnalyticsOutbox {
public:
    static constexpr const char* FILE_NAME = "analytics-outbox.sqlite";

    // Asked on each busy lock: wait for it (true) or fail as Busy at once. Runs on the calling
    // thread.
    using WaitRule = std::function<bool()>;

    // Opens the outbox at `file`, making it (and its folder) when missing. `limit` >= 1. An empty
    // rule always waits.
    AnalyticsOutbox(const std::filesystem::path& file, size_t limit, WaitRule waitOnBusy = {});
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Stores the record (its id is ignored). Returns how many of the oldest were dropped to stay
    // within the limit (0 normally).
    size_t Append(const AnalyticsRecord& record);
    // Stores all of `records` in one transaction, in order; as Append otherwise.
    size_t AppendAll(const std::vector<AnalyticsRecord>& records);
    // Up to `count` records, oldest first.
    std::vector<AnalyticsRecord> Oldest(size_t count) const;
    // Removes the records whose ids lie in [firstId, lastId] (those already dropped are fine).
    void Remove(int64_t firstId, int64_t lastId);
    // Records held now.
    size_t Count() const { return count_; }
    size_t Limit() const { return limit_; }
    const std::filesystem::path& File() const { return file_; }

    // Opens `file` read-only on a connection of its own and checks its structure: empty when the
    // outbox is sound, else the problem. Safe on any thread.
    // Waits for a busy lock only when `waitOnBusy`.
    static std::string Check(const std::filesystem::path& file, bool waitOnBusy = true);

private:
    void Close();
    [[noreturn]] void Fail(const std::string& what) const;
    static int OnBusy(void* self, int attempt);
    void Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    int64_t QueryCount();

    std::filesystem::path file_;
    size_t limit_ = 0;
    size_t count_ = 0;
    WaitRule waitOnBusy_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* dropOldest_ = nullptr;
    sqlite3_stmt* oldest_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

}  // namespace marimo

/*
 * Keeps analytics events in an SQLite table through four statements prepared once at opening and
 * reused by each call. Row ids carry the order: appending adds at the high end, while trimming and
 * reading start from the low end, and removal takes an id range such as one read earlier. The
 * number of rows is counted once at opening and then tracked in memory, so it is changed only
 * after the database has accepted a write. Errors go through one function that turns SQLite's
 * current message and code into the exception. The static check shares none of this state and
 * works on its own connection.
 */
#include "platform/analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "platform/storage/StorageSync.h"

namespace marimo {
namespace {

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, so removing an already
// delivered id range cannot hit an event stored later.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " time_unix_nano INTEGER NOT NULL,"
    " session_id TEXT NOT NULL,"
    " user_id TEXT NOT NULL,"
    " app_version TEXT NOT NULL,"
    " system_language TEXT NOT NULL)";

// How long a lock held by another connection is waited for, where waiting is allowed (off the
// main thread): a write elsewhere holds it only briefly.
constexpr int kBusyTimeoutMs = 50;
constexpr int kBusyStepMs = 5;

AnalyticsOutboxError::Kind KindOf(int code) {
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT, 517,
    // gives 5, which is SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return AnalyticsOutboxError::Kind::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return AnalyticsOutboxError::Kind::Corrupt;
        default: return AnalyticsOutboxError::Kind::Failed;
    }
}

// Rolls back an open transaction unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {}
    // Runs while the exception from a failed step unwinds; Fail has copied SQLite's message by
    // then, so the rollback cannot overwrite it.
    ~Transaction() {
        if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Committed() { committed_ = true; }

private:
    sqlite3* db_;
    bool committed_ = false;
};

std::string Text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size. A NULL column gives an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, column))) : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call. An empty
// string is bound as empty text and not as NULL, which the NOT NULL columns would refuse.
void Bind(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& file, size_t limit, WaitRule waitOnBusy)
    : file_(file), limit_(limit), waitOnBusy_(std::move(waitOnBusy)) {
    if (limit == 0) throw std::invalid_argument("AnalyticsOutbox: the limit must be at least 1 event");
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        throw AnalyticsOutboxError("analytics outbox " + file.string() + ": cannot make its folder: " + ec.message());
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // The destructor does not run when a constructor throws, so the connection and the statements
    // made so far are released here. SQLite usually hands out a connection even when opening
    // fails, and that one needs closing too.
    try {
        if (rc != SQLITE_OK) Fail("cannot open");
        sqlite3_busy_handler(db_, &AnalyticsOutbox::OnBusy, this);
        // WAL keeps committed transactions through a kill; NORMAL syncs at checkpoints only,
        // which loses nothing on a process crash (only a power cut may cost the last events).
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec(kSchema);
        insert_ = Prepare(
            "INSERT INTO events(name, time_unix_nano, session_id, user_id, app_version, system_language)"
            " VALUES(?, ?, ?, ?, ?, ?)");
        dropOldest_ = Prepare("DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)");
        oldest_ = Prepare(
            "SELECT id, name, time_unix_nano, session_id, user_id, app_version, system_language"
            " FROM events ORDER BY id LIMIT ?");
        remove_ = Prepare("DELETE FROM events WHERE id BETWEEN ? AND ?");
        count_ = size_t(QueryCount());
    } catch (...) {
        Close();
        throw;
    }
}

AnalyticsOutbox::~AnalyticsOutbox() { Close(); }

// Statements are finalized first: sqlite3_close refuses to close a connection that still has some.
// Finalizing null does nothing, so this also works after a partly failed opening.
void AnalyticsOutbox::Close() {
    for (sqlite3_stmt** s : {&insert_, &dropOldest_, &oldest_, &remove_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void AnalyticsOutbox::Fail(const std::string& what) const {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    throw AnalyticsOutboxError("analytics outbox " + file_.string() + ": " + what + ": " + why,
                               db_ ? KindOf(sqlite3_extended_errcode(db_)) : AnalyticsOutboxError::Kind::Failed);
}

// SQLite calls this with attempt counting from 0 for each lock it meets; returning 0 gives up with
// SQLITE_BUSY. Attempts 0 to 9 sleep 5 ms each, and attempt 10 stops because 10 * 5 reaches 50.
// The rule is asked again at every attempt, so it can end a wait already begun.
int AnalyticsOutbox::OnBusy(void* self, int attempt) {
    const auto& rule = static_cast<AnalyticsOutbox*>(self)->waitOnBusy_;
    if (rule && !rule()) return 0;
    if (attempt * kBusyStepMs >= kBusyTimeoutMs) return 0;
    sqlite3_sleep(kBusyStepMs);
    return 1;
}

void AnalyticsOutbox::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(std::string("\"") + sql + "\" failed");
}

sqlite3_stmt* AnalyticsOutbox::Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        Fail(std::string("cannot prepare \"") + sql + "\"");
    return s;
}

int64_t AnalyticsOutbox::QueryCount() {
    sqlite3_stmt* s = Prepare("SELECT COUNT(*) FROM events");
    // A count is never negative, so -1 can mark a failed step until the statement has been
    // finalized.
    int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    if (n < 0) Fail("cannot count the events");
    return n;
}

size_t AnalyticsOutbox::Append(const AnalyticsRecord& r) { return AppendAll({r}); }

size_t AnalyticsOutbox::AppendAll(const std::vector<AnalyticsRecord>& records) {
    if (records.empty()) return 0;
    // IMMEDIATE takes the write lock up front, so a busy database fails here before any insert.
    // The guard is created afterwards, as a failed BEGIN leaves nothing to roll back.
    Exec("BEGIN IMMEDIATE");
    Transaction tx(db_);
    for (const AnalyticsRecord& r : records) {
        sqlite3_reset(insert_);
        Bind(insert_, 1, r.name);
        sqlite3_bind_int64(insert_, 2, r.timeUnixNano);
        Bind(insert_, 3, r.sessionId);
        Bind(insert_, 4, r.userId);
        Bind(insert_, 5, r.appVersion);
        Bind(insert_, 6, r.systemLanguage);
        if (sqlite3_step(insert_) != SQLITE_DONE) Fail("cannot store \"" + r.name + "\"");
        sqlite3_reset(insert_);
    }
    const size_t added = records.size();
    size_t dropped = 0;
    // With 98 events held, 5 added and a limit of 100, the 3 lowest ids go. The new rows are
    // already in the table, so a batch larger than the limit loses its own first records as well.
    if (count_ + added > limit_) {
        dropped = count_ + added - limit_;
        sqlite3_reset(dropOldest_);
        sqlite3_bind_int64(dropOldest_, 1, int64_t(dropped));
        if (sqlite3_step(dropOldest_) != SQLITE_DONE) Fail("cannot drop the oldest events");
        sqlite3_reset(dropOldest_);
    }
    Exec("COMMIT");
    tx.Committed();
    // Changed only after COMMIT succeeded; a throw anywhere above leaves the count matching the
    // rolled back table.
    count_ = count_ + added - dropped;
    StorageSync::Changed();
    return dropped;
}

std::vector<AnalyticsRecord> AnalyticsOutbox::Oldest(size_t count) const {
    std::vector<AnalyticsRecord> out;
    sqlite3_reset(oldest_);
    // A count too large for int64_t turns negative, which SQLite takes as no limit.
    sqlite3_bind_int64(oldest_, 1, int64_t(count));
    int rc;
    while ((rc = sqlite3_step(oldest_)) == SQLITE_ROW) {
        AnalyticsRecord r;
        r.id = sqlite3_column_int64(oldest_, 0);
        r.name = Text(oldest_, 1);
        r.timeUnixNano = sqlite3_column_int64(oldest_, 2);
        r.sessionId = Text(oldest_, 3);
        r.userId = Text(oldest_, 4);
        r.appVersion = Text(oldest_, 5);
        r.systemLanguage = Text(oldest_, 6);
        out.push_back(std::move(r));
    }
    // Reset before the result is checked, so that a failed read does not leave the statement open.
    sqlite3_reset(oldest_);
    if (rc != SQLITE_DONE) Fail("cannot read the events");
    return out;
}

void AnalyticsOutbox::Remove(int64_t firstId, int64_t lastId) {
    sqlite3_reset(remove_);
    sqlite3_bind_int64(remove_, 1, firstId);
    sqlite3_bind_int64(remove_, 2, lastId);
    if (sqlite3_step(remove_) != SQLITE_DONE) {
        sqlite3_reset(remove_);
        Fail("cannot remove delivered events");
    }
    sqlite3_reset(remove_);
    // Counts the rows really deleted: for ids 4 to 9 with 4 and 5 already dropped, that is 4. The
    // min keeps the unsigned count from wrapping below zero.
    count_ -= std::min(count_, size_t(sqlite3_changes(db_)));
    StorageSync::Changed();
}

std::string AnalyticsOutbox::Check(const std::filesystem::path& file, bool waitOnBusy) {
    sqlite3* db = nullptr;
    std::string problem;
    // Without the create flag a missing file is reported as a problem instead of being made.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        problem = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        sqlite3_busy_timeout(db, waitOnBusy ? kBusyTimeoutMs : 0);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) != SQLITE_OK) {
            problem = sqlite3_errmsg(db);
        } else {
            // quick_check gives a single "ok" row for a sound file, otherwise one row per problem;
            // these are joined with "; ".
            while (sqlite3_step(s) == SQLITE_ROW) {
                std::string line = Text(s, 0);
                if (line != "ok") problem += (problem.empty() ? "" : "; ") + line;
            }
        }
        sqlite3_finalize(s);
        // A well-formed database may still lack the events table, so that is tried separately.
        if (problem.empty()) {
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events", -1, &s, nullptr) != SQLITE_OK ||
                sqlite3_step(s) != SQLITE_ROW)
                problem = std::string("no readable event table: ") + sqlite3_errmsg(db);
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    return problem.empty() ? std::string() : "analytics outbox " + file.string() + ": " + problem;
}

}  // namespace marimo

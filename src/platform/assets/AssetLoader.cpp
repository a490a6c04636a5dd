/*
 * Turns load requests into queued jobs, reads their files, and hands the results back in a
 * separate completion step. A job moves from the queue to the finished list, and both modes
 * advance it with the same resumable step, run without holding the mutex. The mutex guards the
 * queue, the finished list, the busy count and the stop flag. A request's result fields are filled
 * only during completion, so its owner needs no lock as long as completion runs on the owner's
 * thread.
 */
#include "platform/assets/AssetLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/assets/AssetRoot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

namespace fs = std::filesystem;

// A callback run at once lets its exceptions reach the caller, whereas those run at completion
// have theirs logged.
void AssetRequest::OnCompleted(std::function<void(AssetRequest&)> callback) {
    if (done_)
        callback(*this);
    else
        callbacks_.push_back(std::move(callback));
}

std::string AssetLoader::DefaultRoot() { return AssetRoot::Path(); }

AssetLoader& AssetLoader::Install(World& world, std::string root, Mode mode) {
    // An installed loader wins: the root and mode passed here are then ignored.
    if (auto* existing = world.GetSubsystem<AssetLoader>()) return *existing;
    return world.AddSubsystem<AssetLoader>(std::move(root), mode);
}

// One load on its way: the files it names, and the one being read now.
struct AssetLoader::Job {
    std::shared_ptr<AssetRequest> request;
    // Set once the key has been checked and turned into paths, so a resumed job does not do it
    // again.
    bool listed = false;
    std::vector<fs::path> paths;
    std::size_t next = 0;  // the file being read, or the next to open
    int fd = -1;
    std::size_t expected = 0;  // the open file's size when it was opened
    AssetFile current;
    bool finished = false;
    std::string error;
    std::vector<AssetFile> files;

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Drops the files read so far too, so a label with one unreadable file fails as a whole.
    void Fail(std::string why) {
        Close();
        error = std::move(why);
        files.clear();
        finished = true;
    }
};

AssetLoader::AssetLoader(std::string root, Mode mode, std::size_t bytesPerFrame)
    : root_(std::move(root)), mode_(mode), bytesPerFrame_(bytesPerFrame) {
    if (bytesPerFrame_ == 0) throw std::invalid_argument("AssetLoader: the bytes read per frame must be above 0");
#if defined(MARIMO_NO_THREADS)
    if (mode_ == Mode::Threaded)
        throw std::logic_error("AssetLoader: this build has no threads, so it loads cooperatively only");
#else
    // Started in the constructor body, when every member the worker uses has been initialized.
    if (mode_ == Mode::Threaded) worker_ = std::thread([this] { Work(); });
#endif
}

// The worker finishes the job in hand and then stops; requests still queued are never completed.
// The flag is set under the mutex so that the worker cannot miss the wake-up between testing it
// and going to sleep.
AssetLoader::~AssetLoader() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::shared_ptr<AssetRequest> AssetLoader::Load(const std::string& key) { return Enqueue(key, false); }
std::shared_ptr<AssetRequest> AssetLoader::LoadLabel(const std::string& label) { return Enqueue(label, true); }

std::shared_ptr<AssetRequest> AssetLoader::Enqueue(const std::string& key, bool isLabel) {
    auto request = std::make_shared<AssetRequest>();
    request->key_ = key;
    request->isLabel_ = isLabel;
    auto job = std::make_shared<Job>();
    job->request = request;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        // Raised under the same lock as the push, so WaitIdle cannot see zero while a job is
        // queued.
        ++busy_;
    }
    wake_.notify_one();
    return request;
}

// Everything needed to go on later is kept in the job: the path index, the open descriptor and the
// bytes so far. A call that runs out of budget just returns, and the next one continues at the
// same offset.
std::size_t AssetLoader::Step(Job& job, std::size_t budget) const {
    const std::string& key = job.request->key_;
    const auto cannotRead = [&](const fs::path& p, const std::string& why) {
        return "cannot read asset '" + key + "' (" + p.string() + "): " + why;
    };
    if (!job.listed) {
        job.listed = true;
        // Keys stay inside the asset root: no absolute paths, no "..".
        fs::path rel(key);
        // Must come before the join below, where an absolute path would replace the root. Any ".."
        // part is refused, even in "a/../b", which would stay inside.
        if (key.empty() || rel.is_absolute() ||
            std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; })) {
            job.Fail("asset key '" + key + "' must be a relative path inside " + root_);
            return 0;
        }
        fs::path path = fs::path(root_) / rel;
        std::error_code ec;
        if (job.request->isLabel_) {
            if (!fs::is_directory(path, ec)) {
                job.Fail("no asset label '" + key + "' (folder " + path.string() + " not found)");
                return 0;
            }
            for (auto& entry : fs::directory_iterator(path, ec))
                if (entry.is_regular_file(ec)) job.paths.push_back(entry.path());
            // Directory iteration has no fixed order. A folder without regular files leaves the
            // list empty, and the load then succeeds with no files.
            std::sort(job.paths.begin(), job.paths.end());
        } else {
            job.paths.push_back(path);
        }
    }
    std::size_t used = 0;
    bool probed = false;
    while (!job.finished) {
        if (job.fd < 0) {
            if (job.next == job.paths.size()) {
                job.finished = true;
                break;
            }
            const fs::path& p = job.paths[job.next];
            // Non-blocking, so a FIFO is refused at once instead of waiting for a writer.
            job.fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (job.fd < 0) {
                job.Fail(cannotRead(p, std::strerror(errno)));
                break;
            }
            struct stat info {};
            // Checks the opened descriptor and not the path, so the file tested is the one that
            // gets read.
            if (::fstat(job.fd, &info) != 0) {
                job.Fail(cannotRead(p, std::strerror(errno)));
                break;
            }
            if (S_ISDIR(info.st_mode)) {
                job.Fail(cannotRead(p, "is a directory"));
                break;
            }
            if (!S_ISREG(info.st_mode)) {
                job.Fail(cannotRead(p, "not a regular file"));
                break;
            }
            if (static_cast<std::uintmax_t>(info.st_size) > MAX_FILE_BYTES) {
                job.Fail(cannotRead(p, "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes"));
                break;
            }
            std::error_code ec;
            // Each file gets its own key relative to the root, so a file found through the label
            // "sprites" is named like "sprites/a.png".
            job.current = AssetFile{fs::relative(p, root_, ec).generic_string(), {}};
            job.expected = static_cast<std::size_t>(info.st_size);
            job.current.bytes.reserve(job.expected);
        }
        // Past the budget only the read that finds the end of a file already read in full.
        const std::size_t have = job.current.bytes.size();
        // With a budget of 100 KiB the reads are 64 KiB, then 36 KiB, then 0. The inner min keeps
        // the subtraction from wrapping when a probe has pushed used one byte past the budget.
        std::size_t chunk = std::min<std::size_t>(std::size_t{64} << 10, budget - std::min(budget, used));
        if (chunk == 0) {
            // Leaves the file open for the next call, unless all expected bytes are in and this
            // call has not probed yet. A 512 KiB file read with a 512 KiB budget thus finishes in
            // the same call.
            if (have < job.expected || probed) break;
            // A read of zero bytes would return 0 and look like the end of the file, so the probe
            // asks for one.
            chunk = 1;
            probed = true;
        }
        job.current.bytes.resize(have + chunk);
        const ssize_t n = ::read(job.fd, job.current.bytes.data() + have, chunk);
        // Cuts the buffer back to what arrived. A failed read adds nothing, so the retry after
        // EINTR continues at the same place.
        job.current.bytes.resize(have + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) {
            if (errno == EINTR) continue;
            job.Fail(cannotRead(job.paths[job.next], std::strerror(errno)));
            break;
        }
        used += static_cast<std::size_t>(n);
        // Read to the end rather than trusting the size, which may change underneath.
        if (job.current.bytes.size() > MAX_FILE_BYTES) {
            job.Fail(cannotRead(job.paths[job.next], "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes"));
            break;
        }
        if (n == 0) {
            job.Close();
            job.files.push_back(std::move(job.current));
            job.current = {};
            ++job.next;
        }
    }
    return used;
}

void AssetLoader::Work() {
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Tested before the queue, so stopping does not wait for the remaining jobs.
            if (stop_) return;
            job = queue_.front();
            queue_.pop_front();
        }
        // With this budget the job always ends here, finished or failed. No lock is held, so
        // starting a load is not blocked by the disk.
        Step(*job, SIZE_MAX);
        {
            std::lock_guard lock(mutex_);
            finished_.push_back(job);
            --busy_;
        }
        idle_.notify_all();
    }
}

std::size_t AssetLoader::ReadQueued(std::size_t budget) {
    std::size_t used = 0;
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        // The job stays at the front until it is finished, and new loads join at the back, so the
        // front is still this job after relocking. With a budget of 512 KiB and a first job of 300
        // KiB, the second gets 212 KiB.
        std::shared_ptr<Job> job = queue_.front();
        lock.unlock();  // a callback of an earlier load may start another meanwhile
        used += Step(*job, budget - std::min(budget, used));
        lock.lock();
        if (!job->finished) break;  // the budget is spent
        queue_.pop_front();
        finished_.push_back(job);
        --busy_;
    }
    return used;
}

void AssetLoader::WaitIdle() {
    if (mode_ == Mode::Cooperative) {
        ReadQueued(SIZE_MAX);
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
}

void AssetLoader::BeginFrame() {
    // Reading comes first, so a job finished by this slice completes in the same frame.
    if (mode_ == Mode::Cooperative) lastSliceBytes_ = ReadQueued(bytesPerFrame_);
    CompleteFinished();
}

void AssetLoader::CompleteFinished() {
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(mutex_);
        // Taking the list out lets callbacks run without the mutex, which Load needs to lock again
        // when a callback starts another load.
        done.swap(finished_);
    }
    for (auto& job : done) {
        AssetRequest& r = *job->request;
        r.error_ = job->error;
        r.files_ = std::move(job->files);
        // Set before the callbacks run, so one that registers a further callback on this request
        // has it called at once.
        r.done_ = true;
        if (!r.error_.empty()) Log::Warning("Asset load failed: " + r.error_);
        // Moved out so they are destroyed after running; a callback holding a shared pointer to
        // its own request would otherwise keep it alive for good.
        auto callbacks = std::move(r.callbacks_);
        r.callbacks_.clear();
        for (auto& cb : callbacks) {
            // Caught one by one, so a throwing callback does not stop the others or the remaining
            // jobs.
            try {
                cb(r);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
}

}  // namespace marimo

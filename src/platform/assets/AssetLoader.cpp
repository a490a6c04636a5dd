/*
 * Load and LoadLabel queue a Job for a single worker thread, which reads the files without holding
 * the lock and puts the Job in finished_. CompleteFinished later moves the outcome into the
 * AssetRequest and runs its callbacks. The worker writes only to the Job, so the request's results
 * need no lock as long as they are used on the main thread. mutex_ guards queue_, finished_, busy_
 * and stop_.
 */
#include "platform/assets/AssetLoader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/assets/AssetRoot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

namespace fs = std::filesystem;

void AssetRequest::OnCompleted(std::function<void(AssetRequest&)> callback) {
    if (done_)
        callback(*this);
    else
        callbacks_.push_back(std::move(callback));
}

std::string AssetLoader::DefaultRoot() { return AssetRoot::Path(); }

AssetLoader& AssetLoader::Install(World& world, std::string root) {
    // A loader already in the world keeps its own root; the one passed here is then ignored.
    if (auto* existing = world.GetSubsystem<AssetLoader>()) return *existing;
    return world.AddSubsystem<AssetLoader>(std::move(root));
}

// worker_ is the last member declared, so the mutex, conditions and queue exist before the thread
// starts using them.
AssetLoader::AssetLoader(std::string root) : root_(std::move(root)), worker_([this] { Work(); }) {}

AssetLoader::~AssetLoader() {
    {
        std::lock_guard lock(mutex_);
        // The worker finishes the read it is in, then leaves; jobs still queued are discarded and
        // their requests stay not done.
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
        // Counts jobs queued or being read, so WaitIdle also waits for the one the worker has
        // already taken off the queue.
        ++busy_;
    }
    wake_.notify_one();
    return request;
}

void AssetLoader::Read(Job& job) const {
    const std::string& key = job.request->key_;
    // Keys stay inside the asset root: no absolute paths, no "..".
    fs::path rel(key);
    // Compares whole path parts: "a/../b" is refused, while "a..b" is an ordinary name.
    if (key.empty() || rel.is_absolute() ||
        std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; })) {
        job.error = "asset key '" + key + "' must be a relative path inside " + root_;
        return;
    }
    fs::path path = fs::path(root_) / rel;
    std::vector<fs::path> paths;
    std::error_code ec;
    if (job.request->isLabel_) {
        if (!fs::is_directory(path, ec)) {
            job.error = "no asset label '" + key + "' (folder " + path.string() + " not found)";
            return;
        }
        for (auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file()) paths.push_back(entry.path());
        // Directory iteration has no set order, so sorting is what gives the name order.
        std::sort(paths.begin(), paths.end());
    } else {
        paths.push_back(path);
    }
    for (auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            job.error = "cannot read asset '" + key + "' (" + p.string() + ")";
            // A label is all or nothing: one unreadable file discards those read before it.
            job.files.clear();
            return;
        }
        AssetFile file;
        file.key = fs::relative(p, root_, ec).generic_string();
        file.bytes.assign(std::istreambuf_iterator<char>(in), {});
        job.files.push_back(std::move(file));
    }
}

void AssetLoader::Work() {
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = queue_.front();
            queue_.pop_front();
        }
        Read(*job);
        {
            std::lock_guard lock(mutex_);
            finished_.push_back(job);
            // Lowered under the same lock as the push, so once WaitIdle returns, the results are
            // ready for CompleteFinished.
            --busy_;
        }
        idle_.notify_all();
    }
}

void AssetLoader::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
}

void AssetLoader::CompleteFinished() {
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but completed without it, so a callback can call Load without
        // deadlock.
        done.swap(finished_);
    }
    for (auto& job : done) {
        AssetRequest& r = *job->request;
        r.error_ = job->error;
        r.files_ = std::move(job->files);
        // Set before the callbacks run, so an OnCompleted made inside one is called at once and
        // not queued.
        r.done_ = true;
        if (!r.error_.empty()) Log::Warning("Asset load failed: " + r.error_);
        auto callbacks = std::move(r.callbacks_);
        r.callbacks_.clear();
        for (auto& cb : callbacks) {
            try {
                cb(r);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }
}

}  // namespace marimo

#pragma once
// Asynchronous loading of asset files by key or by label. A worker thread reads the bytes; the
// completion (status, result, callbacks) happens on the main thread at the start of a frame,
// so callbacks may touch the scene.
//
// A key is a path relative to the asset root ("data/sound_cues.json"); a label is a folder
// relative to it ("sprites"), standing for every file directly inside, in name order.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Subsystem.h"

namespace marimo {

class World;

struct AssetFile {
    std::string key;
    std::vector<uint8_t> bytes;
};

// One load. Read its fields only on the main thread, once IsDone().
class AssetRequest {
public:
    const std::string& Key() const { return key_; }
    bool IsLabel() const { return isLabel_; }
    bool IsDone() const { return done_; }
    bool Succeeded() const { return done_ && error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::vector<AssetFile>& Files() const { return files_; }
    // Runs on the main thread when the load completes (at once when it already has).
    void OnCompleted(std::function<void(AssetRequest&)> callback);

private:
    friend class AssetLoader;
    std::string key_;
    bool isLabel_ = false;
    bool done_ = false;
    std::string error_;
    std::vector<AssetFile> files_;
    std::vector<std::function<void(AssetRequest&)>> callbacks_;
};

class AssetLoader : public Subsystem {
public:
    // Default root: the one asset root (AssetRoot::Path()).
    static std::string DefaultRoot();
    static AssetLoader& Install(World& world, std::string root = DefaultRoot());

    explicit AssetLoader(std::string root);
    ~AssetLoader() override;

    std::shared_ptr<AssetRequest> Load(const std::string& key);
    std::shared_ptr<AssetRequest> LoadLabel(const std::string& label);
    const std::string& Root() const { return root_; }
    // Blocks until the worker has read everything asked so far (tests, start-up); the
    // completions still run in the next BeginFrame (or in CompleteFinished()).
    void WaitIdle();
    // Completes what the worker has finished: statuses, results, callbacks.
    void CompleteFinished();

    void BeginFrame() override { CompleteFinished(); }

private:
    struct Job {
        std::shared_ptr<AssetRequest> request;
        bool finished = false;
        std::string error;
        std::vector<AssetFile> files;
    };
    std::shared_ptr<AssetRequest> Enqueue(const std::string& key, bool isLabel);
    void Work();
    void Read(Job& job) const;

    std::string root_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> finished_;
    int busy_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace marimo

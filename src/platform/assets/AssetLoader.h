#pragma once
// Asynchronous loading of asset files by key or by label. The bytes are read off the frame: on
// a worker thread (Mode::Threaded, the native default), or on the main thread a slice at a time
// at the start of each frame (Mode::Cooperative, the only mode of a build without threads,
// MARIMO_NO_THREADS, as the web's). Either way the completion (status, result, callbacks)
// happens on the main thread at the start of a frame, so callbacks may touch the scene, and a
// load never completes inside the call that starts it.
//
// A key is a path relative to the asset root ("data/sound_cues.json"); a label is a folder
// relative to it ("sprites"), standing for every regular file directly inside, in name order.
// Only regular files are read, each at most MAX_FILE_BYTES: a FIFO, a device or an over-size
// file fails its load with an error naming it, and never stalls the loader.

#include <condition_variable>
#include <cstddef>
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
    enum class Mode { Threaded, Cooperative };
#if defined(MARIMO_NO_THREADS)
    static constexpr Mode DEFAULT_MODE = Mode::Cooperative;
#else
    static constexpr Mode DEFAULT_MODE = Mode::Threaded;
#endif
    // The largest asset file read (the biggest the game ships, its music, is far below).
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;
    // Cooperative mode: bytes read per frame across all loads, so a frame never pays for more
    // than about a millisecond of reading; the game's assets arrive within a few frames.
    static constexpr std::size_t COOPERATIVE_BYTES_PER_FRAME = std::size_t{512} << 10;

    // Default root: the one asset root (AssetRoot::Path()).
    static std::string DefaultRoot();
    static AssetLoader& Install(World& world, std::string root = DefaultRoot(), Mode mode = DEFAULT_MODE);

    // Threaded mode in a build without threads raises std::logic_error; a budget of 0 raises
    // std::invalid_argument.
    explicit AssetLoader(std::string root, Mode mode = DEFAULT_MODE,
                         std::size_t bytesPerFrame = COOPERATIVE_BYTES_PER_FRAME);
    ~AssetLoader() override;
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    std::shared_ptr<AssetRequest> Load(const std::string& key);
    std::shared_ptr<AssetRequest> LoadLabel(const std::string& label);
    const std::string& Root() const { return root_; }
    Mode GetMode() const { return mode_; }
    // Bytes read by the last BeginFrame's cooperative slice (0 in threaded mode).
    std::size_t LastSliceBytes() const { return lastSliceBytes_; }
    // Reads everything asked so far (tests, start-up): threaded, waits for the worker;
    // cooperative, reads it now on this thread. The completions still run in the next
    // BeginFrame (or in CompleteFinished()).
    void WaitIdle();
    // Completes what has been read: statuses, results, callbacks.
    void CompleteFinished();

    // Cooperative: reads the frame's slice first. Then completes what is finished.
    void BeginFrame() override;

private:
    struct Job;
    std::shared_ptr<AssetRequest> Enqueue(const std::string& key, bool isLabel);
    void Work();
    // Reads on for `job` until it is finished or `budget` bytes are spent; returns the bytes read.
    std::size_t Step(Job& job, std::size_t budget) const;
    // Cooperative: reads queued jobs until `budget` bytes are spent, finishing them in order;
    // returns the bytes read.
    std::size_t ReadQueued(std::size_t budget);

    std::string root_;
    Mode mode_;
    std::size_t bytesPerFrame_;
    std::size_t lastSliceBytes_ = 0;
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

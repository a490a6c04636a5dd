#pragma once
// The sound output: owns the device, the device voices and the clips uploaded to it, and keeps
// every AudioSource in step with it once a frame (gains through mixer groups, placement, clips
// that ended). The World owns it; install it once:
//
//   AudioSystem::Install(world, "", "null");      // the default device; headless: no speaker
//   auto& audio = AudioSystem::InstallLoopback(world, 48000);   // tests: the mix in memory
//
// With no device at all it logs one warning and runs silent: every call still works and
// sources keep time as if they sounded. The loopback device renders exactly the frames' time
// (unscaled) at the end of each frame, so tests measure what a player would hear after
// StepFrames; RenderSamples renders more on demand. While the application is paused nothing
// advances. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Subsystem.h"

namespace marimo {

class AudioClip;
class AudioSource;
class World;

class AudioSystem : public Subsystem {
public:
    static constexpr int MAX_VOICES = 128;
    static constexpr int DEFAULT_LOOPBACK_RATE = 48000;

    enum class Mode { Device, Loopback, Silent };

    // The default device. A world that has a sound system already gets that one.
    static AudioSystem& Install(World& world);
    // A named device ("" = the default); a name that cannot be opened runs silent. A `driver`
    // ("null": no speaker, for headless runs) is asked of OpenAL Soft unless the user's own
    // ALSOFT_DRIVERS names one.
    static AudioSystem& Install(World& world, const std::string& deviceName, const std::string& driver = "");
    // The loopback device: stereo float output at `sampleRate`, no limiter, no HRTF.
    static AudioSystem& InstallLoopback(World& world, int sampleRate = DEFAULT_LOOPBACK_RATE);
    // The world's sound system, installing the default one when there is none yet.
    static AudioSystem& Of(World& world);

    AudioSystem(World& world, Mode mode, const std::string& deviceName, int sampleRate);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mode GetMode() const { return mode_; }
    bool IsSilent() const { return mode_ == Mode::Silent; }
    // The output rate in Hz (0 when silent).
    int SampleRate() const { return sampleRate_; }
    int ActiveVoices() const { return static_cast<int>(voices_.size() - freeVoices_.size()); }

    // --- loopback only (std::logic_error otherwise) --------------------------------------
    // Renders `frames` sample frames now; interleaved stereo (left, right, ...).
    std::vector<float> RenderSamples(int frames);
    // What the end of the last frame rendered.
    const std::vector<float>& LastFrameSamples() const { return lastFrame_; }
    // Off: frames render nothing and the mix only moves on with RenderSamples.
    void SetAutoRender(bool on) { autoRender_ = on; }

    // Subsystem
    void EndOfFrame() override;
    void ApplicationPause(bool paused) override;
    // After a scene is built, the loaded clips that are not streamed go onto the device, one a
    // frame (the first frame is not held up): a run's first game over finds its sound there as
    // every later one does, so the heap is the same from the first run on.
    void AfterSceneLoad() override;

private:
    friend class AudioSource;

    void Open(const std::string& deviceName);
    void OpenLoopback(int sampleRate);
    void GoSilent(const std::string& why);
    void MakeContext(const int* attributes, const std::string& what);

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    // A voice for `source`, taken from a less important playing source when all are busy;
    // 0 when silent or none can be had.
    unsigned AcquireVoice(AudioSource& source);
    void ReleaseVoice(unsigned voice);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    // Uploads the next loaded clip not on the device yet.
    void PreloadOne();
    // Fills a device buffer with interleaved samples; false (logged, naming the clip) on failure.
    bool Upload(unsigned buffer, const std::vector<float>& samples, int channels, int rate, const std::string& clip);
    void Render(float* out, int frames);
    bool Paused() const { return paused_; }

    struct Uploaded {
        std::weak_ptr<AudioClip> clip;
        unsigned buffer = 0;
    };

    World& world_;
    Mode mode_;
    int sampleRate_ = 0;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    void* renderSamples_ = nullptr;
    void* pauseDevice_ = nullptr;
    void* resumeDevice_ = nullptr;
    bool floatBuffers_ = false;
    bool spatialize_ = false;
    bool sourceDistanceModel_ = false;
    bool paused_ = false;
    bool autoRender_ = true;
    double renderDebt_ = 0.0;
    static constexpr size_t NOTHING_TO_PRELOAD = static_cast<size_t>(-1);
    size_t preloadNext_ = NOTHING_TO_PRELOAD;  // position in AudioClip::Loaded()
    std::vector<AudioSource*> sources_;
    std::vector<unsigned> voices_;
    std::vector<unsigned> freeVoices_;
    std::unordered_map<const AudioClip*, Uploaded> buffers_;
    std::vector<float> lastFrame_;
};

}  // namespace marimo

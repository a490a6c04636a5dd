/*
 * Owns the OpenAL device and context, a capped pool of device voices and one uploaded buffer per
 * clip, and drives the registered sources each frame. Sources borrow a voice to play and hand it
 * back, so released voices are reused rather than deleted. If opening fails, the system drops to
 * silent mode and the sources are still ticked with the frame time. In loopback mode the end of a
 * frame also renders the sound due for that frame, after the sources have been ticked.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/internal/AlExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }

}  // namespace

AudioSystem& AudioSystem::Install(World& world) { return Install(world, ""); }

// An audio system already in the world is returned as it is, and the device and driver asked for
// here are then ignored. The final 0 in setenv keeps an ALSOFT_DRIVERS value already set in the
// environment, so that one wins over the argument.
AudioSystem& AudioSystem::Install(World& world, const std::string& deviceName, const std::string& driver) {
    if (auto* existing = world.GetSubsystem<AudioSystem>()) return *existing;
    // OpenAL Soft takes its driver only from its environment or its configuration file.
    if (!driver.empty()) setenv("ALSOFT_DRIVERS", driver.c_str(), 0);
    return world.AddSubsystem<AudioSystem>(world, Mode::Device, deviceName, 0);
}

AudioSystem& AudioSystem::InstallLoopback(World& world, int sampleRate) {
    if (auto* existing = world.GetSubsystem<AudioSystem>()) return *existing;
    return world.AddSubsystem<AudioSystem>(world, Mode::Loopback, "", sampleRate);
}

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* existing = world.GetSubsystem<AudioSystem>()) return *existing;
    return Install(world);
}

// A device that cannot be opened leaves the object usable in silent mode; an out-of-range loopback
// rate throws instead.
AudioSystem::AudioSystem(World& world, Mode mode, const std::string& deviceName, int sampleRate)
    : world_(world), mode_(mode) {
    if (mode == Mode::Loopback)
        OpenLoopback(sampleRate);
    else if (mode == Mode::Device)
        Open(deviceName);
}

// Sources may outlive the system, so their links to it are cut first. Then the order follows
// OpenAL's rules: voices go before buffers, because a buffer still attached to a source cannot be
// deleted, and the context goes before its device. Free voices need no separate pass, since
// voices_ holds every generated name.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) {
        s->voice_ = 0;
        s->system_ = nullptr;
        s->registered_ = false;
    }
    sources_.clear();
    if (context_) {
        if (!voices_.empty()) {
            for (unsigned v : voices_) alSourceStop(v);
            std::vector<ALuint> names(voices_.begin(), voices_.end());
            alDeleteSources(static_cast<ALsizei>(names.size()), names.data());
        }
        for (auto& [clip, up] : buffers_) alDeleteBuffers(1, &up.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
}

// Undoes however much of the opening succeeded, context before device. Callers learn of the
// failure from mode_, which is why both open functions test it after MakeContext.
void AudioSystem::GoSilent(const std::string& why) {
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(Dev(device_));
        device_ = nullptr;
    }
    mode_ = Mode::Silent;
    sampleRate_ = 0;
    // The one warning of a silent run: every later call quietly does nothing audible.
    Log::Warning("Audio: " + why + "; the game runs without sound");
}

void AudioSystem::Open(const std::string& deviceName) {
    device_ = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device_) {
        GoSilent(deviceName.empty() ? "no sound device could be opened"
                                    : "the sound device \"" + deviceName + "\" could not be opened");
        return;
    }
    const ALCint attributes[] = {ALC_MONO_SOURCES, MAX_VOICES, ALC_STEREO_SOURCES, 8, 0};
    MakeContext(attributes, "the sound device");
    if (mode_ == Mode::Silent) return;
    alcGetIntegerv(Dev(device_), ALC_FREQUENCY, 1, &sampleRate_);
    if (alcIsExtensionPresent(Dev(device_), "ALC_SOFT_pause_device")) {
        pauseDevice_ = alcGetProcAddress(Dev(device_), "alcDevicePauseSOFT");
        resumeDevice_ = alcGetProcAddress(Dev(device_), "alcDeviceResumeSOFT");
    }
}

void AudioSystem::OpenLoopback(int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::invalid_argument("AudioSystem::InstallLoopback: sample rate " + std::to_string(sampleRate) +
                                    " Hz is out of 8000..192000");
    // There is no device yet, so the extension and its open function are looked up on the null
    // device.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        GoSilent("the loopback sound device is not available");
        return;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    device_ = open ? open(nullptr) : nullptr;
    if (!device_) {
        GoSilent("the loopback sound device could not be opened");
        return;
    }
    renderSamples_ = alcGetProcAddress(Dev(device_), "alcRenderSamplesSOFT");
    // Stereo floats fix the layout the render code counts on: two values per frame, left and right
    // interleaved. HRTF and the output limiter are turned off so that neither alters the rendered
    // samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE, ALC_MONO_SOURCES, MAX_VOICES, ALC_STEREO_SOURCES, 8, 0};
    MakeContext(attributes, "the loopback sound device");
    if (mode_ == Mode::Silent) return;
    sampleRate_ = sampleRate;
}

void AudioSystem::MakeContext(const int* attributes, const std::string& what) {
    auto* context = alcCreateContext(Dev(device_), attributes);
    if (!context) {
        GoSilent(what + " refused a context");
        return;
    }
    // Stored before it is made current, so that GoSilent can destroy it if the next call fails.
    context_ = context;
    if (!alcMakeContextCurrent(context)) {
        GoSilent(what + " could not be made current");
        return;
    }
    // These AL queries need a current context, so they cannot move above alcMakeContextCurrent.
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32");
    spatialize_ = alIsExtensionPresent("AL_SOFT_source_spatialize");
    sourceDistanceModel_ = alIsExtensionPresent("AL_EXT_source_distance_model");
    if (sourceDistanceModel_) alEnable(AL_SOURCE_DISTANCE_MODEL);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListener3f(AL_POSITION, 0, 0, 0);
    alGetError();
}

// --- sources and voices -------------------------------------------------------------------

void AudioSystem::Register(AudioSource& source) {
    sources_.push_back(&source);
    source.registered_ = true;
}

void AudioSystem::Unregister(AudioSource& source) {
    if (source.voice_) source.LoseVoice();
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it != sources_.end()) sources_.erase(it);
    source.registered_ = false;
}

// Tries a released voice, then a new one up to MAX_VOICES, then one taken from a playing source.
// Returns 0 in silent mode or when every candidate matters more than the asking source.
unsigned AudioSystem::AcquireVoice(AudioSource& source) {
    if (mode_ == Mode::Silent) return 0;
    if (!freeVoices_.empty()) {
        unsigned v = freeVoices_.back();
        freeVoices_.pop_back();
        return v;
    }
    if (static_cast<int>(voices_.size()) < MAX_VOICES) {
        // Clears any older error, so the check below speaks for alGenSources alone. If the device
        // refuses another voice before the cap is reached, the search for a victim still follows.
        alGetError();
        ALuint v = 0;
        alGenSources(1, &v);
        if (alGetError() == AL_NO_ERROR && v != 0) {
            voices_.push_back(v);
            return v;
        }
    }
    // All voices busy: the least important playing source gives its voice up; among equals the
    // oldest start loses, so a new sound is never the one dropped for an old one. Sources are
    // reused, so the order they were made in says nothing about when they started. A paused
    // source keeps its voice: it is not playing.
    AudioSource* victim = nullptr;
    for (AudioSource* s : sources_) {
        if (s == &source || !s->voice_ || s->state_ != AudioSource::State::Playing) continue;
        // A lower number is more important, so such sources are spared. For a newcomer at 128
        // against players at 64, 128 and 200, the one at 200 loses; against two at 128 with start
        // serials 5 and 7, serial 5 loses.
        if (s->priority_ < source.priority_) continue;
        if (!victim || s->priority_ > victim->priority_ ||
            (s->priority_ == victim->priority_ && s->startSerial_ < victim->startSerial_))
            victim = s;
    }
    if (!victim) return 0;
    unsigned v = victim->voice_;
    victim->Stop();  // returns the voice to the free list
    // The voice passes straight to the new source, so it must leave the free list or a later call
    // would hand it out twice.
    if (!freeVoices_.empty() && freeVoices_.back() == v) freeVoices_.pop_back();
    return v;
}

void AudioSystem::ReleaseVoice(unsigned voice) {
    // The stop comes first because OpenAL refuses to change the buffer of a playing or paused
    // source. Setting buffer 0 also empties a streaming queue, so the next user starts with a
    // clean voice.
    if (!voice || !context_) return;
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alSourceRewind(voice);
    freeVoices_.push_back(voice);
}

// Uploads are keyed by the clip's address, with a weak pointer beside it to tell a live clip from
// a new one at the same address. Returns 0 without a context or clip, or when the upload fails; a
// failure is not stored, so the next call tries again.
unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!context_ || !clip) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // a clip freed and its address reused
        buffers_.erase(it);
    }
    // Drop the buffers of clips nobody holds any more: no source can be playing them.
    for (auto i = buffers_.begin(); i != buffers_.end();) {
        if (i->second.clip.expired()) {
            alDeleteBuffers(1, &i->second.buffer);
            i = buffers_.erase(i);
        } else {
            ++i;
        }
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!Upload(buffer, clip->Data(), clip->channels(), clip->frequency(), clip->name())) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = Uploaded{clip, buffer};
    clip->ReleaseSamples();  // the device's copy is the one kept
    return buffer;
}

bool AudioSystem::Upload(unsigned buffer, const std::vector<float>& data, int channels, int rate,
                         const std::string& clip) {
    alGetError();
    if (floatBuffers_) {
        const ALenum format = channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
        alBufferData(buffer, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)), rate);
    } else {
        std::vector<int16_t> pcm(data.size());
        // Clamping keeps loud samples from overflowing 16 bits: 1.5 becomes 32767, while 0.5 gives
        // 16383.5 and rounds to 16384.
        for (size_t i = 0; i < data.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
        const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
    }
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Error("Audio: the clip '" + clip + "' could not be sent to the device (error " + std::to_string(err) + ")");
        return false;
    }
    return true;
}

// Starts the preload walk over from the first loaded clip; those already uploaded are skipped.
void AudioSystem::AfterSceneLoad() { preloadNext_ = 0; }

// Handles at most one clip per call, which spreads the uploads of a new scene over several frames.
// The index moves on before the attempt, so a broken file is not tried again on this walk.
void AudioSystem::PreloadOne() {
    auto& loaded = AudioClip::Loaded();
    while (preloadNext_ < loaded.size()) {
        const std::shared_ptr<AudioClip> clip = loaded[preloadNext_++].lock();
        if (!clip || clip->streamed() || buffers_.count(clip.get())) continue;
        // A file broken since it was loaded is reported where it was before: when it is played.
        try {
            BufferFor(clip);
        } catch (const AudioClipError&) {
        }
        return;
    }
    preloadNext_ = NOTHING_TO_PRELOAD;
}

// --- frame --------------------------------------------------------------------------------

void AudioSystem::EndOfFrame() {
    float dt = world_.GetTime().UnscaledDeltaTime();
    // Zero time holds the sources' silent clocks and adds nothing to the loopback's render debt.
    if (paused_) dt = 0.0f;
    // A source's Tick may stop it, never unregister it, so the walk is safe.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Tick(dt);
    if (preloadNext_ != NOTHING_TO_PRELOAD && context_) PreloadOne();
    if (mode_ != Mode::Loopback || !autoRender_) return;
    // Carries the fraction of a frame over, so the rendered length keeps up with game time. At
    // 44100 Hz and 0.0101 s a step is 445.41 frames: the first two steps render 445 each and the
    // third 446. The small addition stops a rounding error just under a whole number from losing a
    // frame.
    renderDebt_ += static_cast<double>(dt) * sampleRate_;
    int frames = static_cast<int>(std::floor(renderDebt_ + 1e-6));
    renderDebt_ -= frames;
    lastFrame_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    if (frames > 0) Render(lastFrame_.data(), frames);
}

void AudioSystem::Render(float* out, int frames) {
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_);
    // In pieces shorter than a stream buffer, so streamed music is refilled between them however
    // much is asked for at once.
    constexpr int PIECE = AudioSource::STREAM_FRAMES / 2;
    // A request for 10000 frames runs as 4096, 4096 and 1808. The ticks in between pass zero time,
    // as EndOfFrame has already given the sources this frame's time.
    for (int done = 0; done < frames; done += PIECE) {
        const int n = std::min(PIECE, frames - done);
        if (render && device_) render(Dev(device_), out + static_cast<size_t>(done) * 2, n);
        // Clips that ran out while rendering are noticed now rather than a frame late.
        for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Tick(0.0f);
    }
}

std::vector<float> AudioSystem::RenderSamples(int frames) {
    if (mode_ != Mode::Loopback)
        throw std::logic_error("AudioSystem::RenderSamples needs the loopback device (InstallLoopback)");
    if (frames < 0) throw std::invalid_argument("AudioSystem::RenderSamples: frames must be 0 or more");
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    // While paused the caller still gets the full length, as silence, and the sources do not move
    // on.
    if (frames > 0 && !paused_) Render(out.data(), frames);
    return out;
}

void AudioSystem::ApplicationPause(bool paused) {
    // Loopback and silent modes need just the flag, which EndOfFrame and RenderSamples read. A
    // repeated call with the same value must not reach the device again.
    if (paused_ == paused) return;
    paused_ = paused;
    if (mode_ != Mode::Device || !device_) return;
    auto fn = reinterpret_cast<LPALCDEVICEPAUSESOFT>(paused ? pauseDevice_ : resumeDevice_);
    if (fn) {
        fn(Dev(device_));
        return;
    }
    // No device pause: hold the playing voices and let them go again on resume.
    for (AudioSource* s : sources_)
        if (s->voice_ && s->state_ == AudioSource::State::Playing) {
            if (paused)
                alSourcePause(s->voice_);
            else
                alSourcePlay(s->voice_);
        }
}

}  // namespace marimo

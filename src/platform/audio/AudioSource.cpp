/*
 * Plays a clip on an OpenAL voice borrowed from the AudioSystem, and keeps the play's state and
 * clock when it has no voice. Play takes a voice and gives it either the clip's whole buffer or a
 * queue of streamed pieces; Tick must then run regularly to refill that queue, notice the end and
 * follow gain and position. With a silent system or a late clip, Tick advances position_ itself,
 * and StartArrived later moves a late clip onto a voice at that point. Stop and failed starts give
 * the voice back through LoseVoice, which also drops the stream and its buffers.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/internal/AlExtensions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

AudioSource::~AudioSource() {
    // Uses the stored pointer, not System(), so destruction never goes looking for a world or an
    // audio system.
    if (registered_ && system_) system_->Unregister(*this);
}

AudioSystem* AudioSource::System() const {
    if (!system_ && World::Exists()) system_ = &AudioSystem::Of(gameObject().GetWorld());
    return system_;
}

void AudioSource::Awake() {
    if (auto* sys = System(); sys && !registered_) sys->Register(*this);
}

void AudioSource::OnEnable() {
    // Runs at each enabling, not just the first; OnDisable has stopped the source, so the clip
    // starts from the beginning again.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (registered_ && system_) system_->Unregister(*this);
}

// --- properties ---------------------------------------------------------------------------

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // The voice, its buffer and the stream belong to the old clip, so they go before the new one
    // is stored.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // A NaN compares false with both bounds, so the clamp would let it through to the device.
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    // OpenAL takes no negative pitch, so anything below 0 is sent as 0; RunClock uses the same
    // floor.
    if (voice_) alSourcef(voice_, AL_PITCH, std::max(pitch_, 0.0f));
}

float AudioSource::time() const {
    if (state_ == State::Stopped) return startAt_;
    if (voice_ && stream_) {
        ALint offset = 0;
        alGetSourcei(voice_, AL_SAMPLE_OFFSET, &offset);
        // playedFrames_ counts the pieces already taken off the queue and the offset counts from
        // the queue's start. A looping stream keeps adding up, hence the remainder: with 44100
        // frames at 44100 Hz, 88200 played plus 22050 gives 22050, or 0.5 seconds.
        const int64_t total = std::max<int64_t>(stream_->Frames(), 1);
        return static_cast<float>((playedFrames_ + offset) % total) / static_cast<float>(clip_->frequency());
    }
    if (voice_) {
        ALfloat seconds = 0.0f;
        alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return static_cast<float>(position_);
}

void AudioSource::SetTime(float seconds) {
    if (std::isnan(seconds)) return;
    float end = clip_ ? clip_->length() : 0.0f;
    seconds = std::clamp(seconds, 0.0f, std::max(end, 0.0f));
    // On a stopped source this is where the next Play begins, and what time() reports until then.
    startAt_ = seconds;
    if (state_ == State::Stopped) return;
    position_ = seconds;
    if (voice_ && stream_) {
        // StartStream refills the queue and starts the voice, so a paused source has to be paused
        // again afterwards.
        const bool paused = state_ == State::Paused;
        if (!StartStream(seconds)) {
            Stop();
            return;
        }
        if (paused) alSourcePause(voice_);
        return;
    }
    if (voice_) alSourcef(voice_, AL_SEC_OFFSET, seconds);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    // Looping a queue on the device would repeat just the pieces in it. A stream gets loop_ with
    // each Read, so a change counts from the next piece decoded.
    if (voice_ && !stream_) alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetSpatialBlend(float blend) {
    if (std::isnan(blend)) return;
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    ApplySpatial();
}

void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, HIGHEST_PRIORITY, LOWEST_PRIORITY); }

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
    rolloffMode_ = mode;
    ApplySpatial();
}

void AudioSource::SetMinDistance(float distance) {
    // Written as a negation so that NaN is refused together with zero and negative distances.
    if (!(distance > 0.0f)) return;
    minDistance_ = distance;
    // Keeps maxDistance_ from falling below minDistance_: with a maximum of 20, a new minimum of
    // 30 raises it to 30.
    maxDistance_ = std::max(maxDistance_, minDistance_);
    ApplySpatial();
}

void AudioSource::SetMaxDistance(float distance) {
    if (std::isnan(distance)) return;
    maxDistance_ = std::max(distance, minDistance_);
    ApplySpatial();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGain();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    group_ = std::move(group);
    ApplyGain();
}

float AudioSource::EffectiveGain() const {
    if (mute_) return 0.0f;
    // A volume of 0.5 in a group at -6 dB (a gain of about 0.5) comes out near 0.25.
    return volume_ * (group_ ? group_->EffectiveGain() : 1.0f);
}

// --- playback -----------------------------------------------------------------------------

void AudioSource::Play() {
    if (!clip_) return;
    float start = std::clamp(startAt_, 0.0f, clip_->length());
    // The start position is used up by this play; the next one begins at 0 unless SetTime is
    // called again.
    startAt_ = 0.0f;
    position_ = start;
    state_ = State::Playing;
    static uint64_t starts = 0;
    startSerial_ = ++starts;
    awaitingClip_ = false;
    AudioSystem* sys = System();
    // With a silent system the source stays Playing without a voice, and Tick moves its clock.
    if (!sys || sys->IsSilent()) return;
    if (!clip_->Arrived()) {
        // Music still on its way: its clock runs in silence until the file lands (Tick).
        if (voice_) LoseVoice();
        awaitingClip_ = true;
        return;
    }
    if (voice_) {
        // OpenAL refuses a new buffer on a playing or paused source, so a voice kept from an
        // earlier play is stopped first.
        alSourceStop(voice_);
    } else {
        voice_ = sys->AcquireVoice(*this);
    }
    // StartStream sets the voice up and starts it, so a streamed clip needs none of the buffer
    // steps below.
    if (clip_->streamed()) {
        if (!voice_ || !StartStream(start)) {
            if (voice_) LoseVoice();
            state_ = State::Stopped;
            position_ = 0.0;
        }
        return;
    }
    unsigned buffer = voice_ ? sys->BufferFor(clip_) : 0;
    if (!buffer) {
        // No voice to be had (all busy with more important sounds) or no buffer: the play is dropped.
        if (voice_) LoseVoice();
        state_ = State::Stopped;
        position_ = 0.0;
        return;
    }
    alSourcei(voice_, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyAll();
    // Set while the voice is stopped, the offset takes hold when the voice starts.
    alSourcef(voice_, AL_SEC_OFFSET, start);
    StartVoice();
}

void AudioSource::StartVoice() {
    if (deferredStarts_)
        deferredStarts_->push_back(voice_);
    else
        alSourcePlay(voice_);
}

void AudioSource::PlayTogether(const std::vector<AudioSource*>& sources) {
    std::vector<unsigned> voices;
    // While this is set, StartVoice only notes the voices, so every source is prepared before the
    // first one sounds.
    deferredStarts_ = &voices;
    for (AudioSource* s : sources) s->Play();
    deferredStarts_ = nullptr;
    std::vector<ALuint> ids;
    for (AudioSource* s : sources)  // a later Play may have taken an earlier one's voice
        if (s->voice_ && std::find(voices.begin(), voices.end(), s->voice_) != voices.end()) ids.push_back(s->voice_);
    // Sources that are silent, late or refused hold no voice, so there may be nothing to start.
    if (ids.empty()) return;
#ifdef __EMSCRIPTEN__
    // The browser's OpenAL fails in alSourcePlayv (it reads the ids' buffers wrongly); starts
    // made one after another in the same script turn share the audio clock's time anyway.
    for (ALuint id : ids) alSourcePlay(id);
#else
    alSourcePlayv(static_cast<ALsizei>(ids.size()), ids.data());
#endif
}

void AudioSource::Stop() {
    if (voice_) LoseVoice();
    awaitingClip_ = false;
    state_ = State::Stopped;
    startAt_ = 0.0f;
    position_ = 0.0;
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    if (voice_) alSourcePause(voice_);
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    // While the whole system is paused, only the state changes and the voice stays paused.
    if (voice_ && !(system_ && system_->Paused())) alSourcePlay(voice_);
    state_ = State::Playing;
}

bool AudioSource::isPlaying() const { return state_ == State::Playing; }

void AudioSource::LoseVoice() {
    if (system_) system_->ReleaseVoice(voice_);  // also takes a stream's buffers off the voice
    voice_ = 0;
    // No real gain is negative, so the next ApplyGain is sure to write to the new voice.
    appliedGain_ = -1.0f;
    // OpenAL will not delete a buffer still attached to a source, so this must follow
    // ReleaseVoice.
    if (streamBuffers_[0] && system_ && system_->context_) alDeleteBuffers(STREAM_BUFFERS, streamBuffers_);
    std::fill(std::begin(streamBuffers_), std::end(streamBuffers_), 0u);
    stream_.reset();
    queuedFrames_.clear();
}

// --- streaming ----------------------------------------------------------------------------

bool AudioSource::StartStream(float seconds) {
    alSourceStop(voice_);
    // Detaches the whole queue at once, which frees the buffers to be filled again from the new
    // position.
    alSourcei(voice_, AL_BUFFER, 0);
    queuedFrames_.clear();
    streamEnded_ = false;
    try {
        if (!stream_) stream_ = std::make_unique<AudioStream>(*clip_);
        // 1.5 seconds at 44100 Hz becomes frame 66150. A position at or past the end wraps to 0
        // when looping and otherwise stays at the end.
        int64_t frame = std::llround(static_cast<double>(seconds) * clip_->frequency());
        if (frame >= stream_->Frames()) frame = loop_ ? 0 : stream_->Frames();
        stream_->Seek(frame);
        playedFrames_ = frame;
    } catch (const AudioClipError& e) {
        Log::Error(std::string("Audio: ") + e.what());
        stream_.reset();
        return false;
    }
    // The buffers are made once and reused by later seeks, until LoseVoice deletes them.
    if (!streamBuffers_[0]) {
        // Clears any older error, which would otherwise be taken for a failure of alGenBuffers.
        alGetError();
        alGenBuffers(STREAM_BUFFERS, streamBuffers_);
        if (alGetError() != AL_NO_ERROR) {
            std::fill(std::begin(streamBuffers_), std::end(streamBuffers_), 0u);
            Log::Error("Audio: no device buffers to stream '" + clip_->name() + "'");
            return false;
        }
    }
    for (unsigned buffer : streamBuffers_)
        if (!QueueNext(buffer)) break;
    // A short clip may fill only some of the buffers, which is enough; with none queued, the
    // callers end the play.
    if (queuedFrames_.empty()) return false;
    ApplyAll();
    StartVoice();
    return true;
}

bool AudioSource::QueueNext(unsigned buffer) {
    if (streamEnded_ || !stream_) return false;
    try {
        const std::vector<float>& piece = stream_->Read(STREAM_FRAMES, loop_);
        if (piece.empty() || !system_->Upload(buffer, piece, stream_->channels(), clip_->frequency(), clip_->name())) {
            // Remembered so that Refill stops reading while the pieces already queued play out.
            streamEnded_ = true;
            return false;
        }
        ALuint b = buffer;
        alSourceQueueBuffers(voice_, 1, &b);
        // Counted in frames, not values: 8192 stereo floats are 4096 frames.
        queuedFrames_.push_back(static_cast<int>(piece.size() / static_cast<size_t>(stream_->channels())));
        return true;
    } catch (const AudioClipError& e) {
        Log::Error(std::string("Audio: ") + e.what());
        streamEnded_ = true;
        return false;
    }
}

void AudioSource::Refill() {
    ALint processed = 0;
    alGetSourcei(voice_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice_, 1, &buffer);
        if (!queuedFrames_.empty()) {
            // Buffers come off in the order they were queued, so the front count belongs to this
            // one. Adding it makes up for the device's offset, which drops by the same amount, and
            // time() does not jump.
            playedFrames_ += queuedFrames_.front();
            queuedFrames_.pop_front();
        }
        QueueNext(buffer);
    }
}

size_t AudioSource::StreamHeldBytes() const {
    if (!stream_ || !system_) return 0;
    // Counts every stream buffer as full, at 4 bytes a sample for float buffers or 2 for 16-bit
    // ones, plus what the decoder side holds.
    const size_t sampleBytes = system_->floatBuffers_ ? sizeof(float) : sizeof(int16_t);
    return static_cast<size_t>(STREAM_BUFFERS) * STREAM_FRAMES * static_cast<size_t>(stream_->channels()) * sampleBytes +
           stream_->HeldSampleBytes();
}

void AudioSource::ApplyAll() {
    if (!voice_) return;
    alSourcef(voice_, AL_PITCH, std::max(pitch_, 0.0f));
    alSourcei(voice_, AL_LOOPING, loop_ && !stream_ ? AL_TRUE : AL_FALSE);  // a stream loops itself
    // Mixer groups may raise a source by up to +20 dB.
    alSourcef(voice_, AL_MAX_GAIN, AudioMixerGroup::DecibelsToGain(AudioMixerGroup::MAX_DECIBELS));
    // Forgets the gain last sent, so ApplyGain writes even when the value is unchanged.
    appliedGain_ = -1.0f;
    ApplyGain();
    ApplySpatial();
}

void AudioSource::ApplyGain() {
    if (!voice_) return;
    float gain = EffectiveGain();
    if (gain == appliedGain_) return;
    alSourcef(voice_, AL_GAIN, gain);
    appliedGain_ = gain;
}

void AudioSource::ApplySpatial() {
    if (!voice_ || !system_) return;
    if (spatialBlend_ <= 0.0f) {
        // A position of zero relative to the listener keeps the sound centred and at full level
        // wherever the listener goes.
        alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (system_->spatialize_) alSourcei(voice_, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
        return;
    }
    // A partial blend pulls the sound toward the listener: nearer, more centred.
    glm::vec3 p = transform().Position() * spatialBlend_;
    alSourcei(voice_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(voice_, AL_POSITION, p.x, p.y, p.z);
    if (system_->spatialize_) alSourcei(voice_, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alSourcef(voice_, AL_REFERENCE_DISTANCE, minDistance_);
    alSourcef(voice_, AL_MAX_DISTANCE, maxDistance_);
    alSourcef(voice_, AL_ROLLOFF_FACTOR, 1.0f);
    if (system_->sourceDistanceModel_)
        alSourcei(voice_, AL_DISTANCE_MODEL,
                  rolloffMode_ == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
}

void AudioSource::Tick(float unscaledDeltaTime) {
    if (state_ != State::Playing) return;
    if (voice_) {
        // Refilled before the state is read, so a voice that ran dry has new pieces queued and is
        // not taken for finished.
        if (stream_) Refill();
        ALint st = AL_PLAYING;
        alGetSourcei(voice_, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED || st == AL_INITIAL) {
            if (!stream_ || queuedFrames_.empty()) {
                Stop();  // the clip ran out
                return;
            }
            alSourcePlay(voice_);  // the queue ran dry in a long frame: go on with what is queued
        }
        // A mixer group can change its gain without telling its sources, and the object may have
        // moved, so both are applied again here.
        ApplyGain();
        if (spatialBlend_ > 0.0f) ApplySpatial();
        return;
    }
    if (awaitingClip_) {
        // The clock goes first: a clip that does not loop may run out before its file lands, and
        // then it must not start.
        if (RunClock(unscaledDeltaTime) && clip_->Arrived()) StartArrived();
        return;
    }
    // Without a voice, only a silent system lets the play go on; otherwise nothing would carry it,
    // so it ends.
    if (!system_ || !system_->IsSilent() || !clip_) {
        Stop();
        return;
    }
    RunClock(unscaledDeltaTime);
}

bool AudioSource::RunClock(float unscaledDeltaTime) {
    // Silent: keep the clip's time as the device would.
    position_ += static_cast<double>(unscaledDeltaTime) * std::max(pitch_, 0.0f);
    double length = clip_->length();
    if (position_ >= length) {
        // The remainder keeps the overshoot: at 10.2 seconds in a 10 second loop, the clock goes
        // to 0.2. A zero length would turn it into NaN.
        if (loop_ && length > 0.0)
            position_ = std::fmod(position_, length);
        else
            Stop();
    }
    return state_ == State::Playing;
}

void AudioSource::StartArrived() {
    awaitingClip_ = false;
    // If the system has gone silent meanwhile, the source stays Playing and Tick's silent clock
    // takes over.
    if (!system_ || system_->IsSilent()) return;
    voice_ = system_->AcquireVoice(*this);
    // Starts at the point the silent clock reached, so a file landing 12 seconds into the play at
    // pitch 1 is heard from second 12. Late clips come from LoadStreamed, so the streaming path is
    // the one used.
    if (!voice_ || !StartStream(static_cast<float>(position_))) {
        if (voice_) LoseVoice();
        state_ = State::Stopped;
        position_ = 0.0;
    }
}

}  // namespace marimo

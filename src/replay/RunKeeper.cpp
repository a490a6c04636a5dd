/*
 * Records a whole session and stores its runs as copies of the recording so far. Begin seeds the
 * random source and starts the recording, AfterSceneLoad opens a run when the play scene loads,
 * and EndOfFrame follows its score until it ends. inRun_ and ended_ together decide whether a run
 * is still open to be kept.
 */
#include "replay/RunKeeper.h"

#include <random>
#include <utility>

#include "content/MainScene.h"
#include "economy/ScoreManager.h"
#include "flow/ExceptionLogger.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"

namespace marimo {

RunKeeper& RunKeeper::Begin(World& world, const RecordingStamp& stamp, RunStore store, std::optional<uint32_t> seed) {
    if (!seed) seed = std::random_device{}();
    RunKeeper& keeper = world.AddSubsystem<RunKeeper>(world, std::move(store));
    Random::Seed(*seed);
    keeper.recording_.Begin(stamp, *seed, "player", true);
    for (const auto& [key, value] : Settings::Shared().All()) keeper.settings_.emplace_back(key, value);
    // The callback refers to the keeper itself, so it has to be cleared before the keeper goes;
    // Finish and the destructor both do so.
    ExceptionLogger::SetRunRecording([&keeper] { return keeper.SoFar().Encode(); });
    return keeper;
}

RunKeeper& RunKeeper::BeginSession(World& world, const std::string& assetRoot, const RunStoreData& store) {
    return Begin(world, RecordingStamp::Current(assetRoot), RunStore(Device::DataDirectory(), store));
}

RunKeeper* RunKeeper::Find(const World& world) { return world.GetSubsystem<RunKeeper>(); }

RunKeeper::RunKeeper(World& world, RunStore store) : world_(world), store_(std::move(store)) {}

RunKeeper::~RunKeeper() { ExceptionLogger::SetRunRecording({}); }

Recording RunKeeper::SoFar() const {
    Recording r = recording_.SoFar();
    r.settings = settings_;
    r.runStart = runStart_;
    r.score = score_;
    return r;
}

void RunKeeper::KeepRun() {
    if (!inRun_) return;
    store_.Keep(number_, SoFar());
}

void RunKeeper::AfterSceneLoad() {
    // Comes first because KeepRun still needs the old run's number, start frame and score, which
    // are overwritten below.
    if (inRun_ && !ended_) KeepRun();  // left the run (to the title, or a retry)
    inRun_ = world_.ActiveSceneName() == MainScene::NAME;
    if (!inRun_) return;
    ended_ = false;
    score_ = 0;
    number_ = store_.NextNumber();
    // This frame latched its input already: it is the run's first.
    const uint64_t latched = recording_.SoFar().frames;
    // Frames count from 0, so 120 latched frames make 119 the run's first; with none latched the
    // check keeps the unsigned subtraction from wrapping.
    runStart_ = latched == 0 ? 0 : latched - 1;
}

void RunKeeper::EndOfFrame() {
    if (!inRun_ || ended_) return;
    view_.Refresh(world_, frame_++);
    if (ScoreManager* s = ScoreManager::Current()) score_ = s->Score();
    if (view_.GameOver() || view_.Cleared()) {
        ended_ = true;
        store_.Keep(number_, SoFar());
    }
}

void RunKeeper::ApplicationPause(bool paused) {
    if (paused && inRun_ && !ended_) KeepRun();
}

void RunKeeper::Finish() {
    if (finished_) return;
    finished_ = true;
    if (inRun_ && !ended_) KeepRun();
    recording_.End();
    ExceptionLogger::SetRunRecording({});
}

}  // namespace marimo

#pragma once
// Records a window session so its runs can be watched again, and keeps them (RunStore).
//
// The recording starts with the session, before the first scene loads: a fresh seed for the
// game's random source, the stored settings as they are, then the input of every fixed step.
// A run is the play scene from its load to game over, clear, leaving it or quitting; each is
// kept as the session's recording up to that moment (so whatever the runs before it left, such
// as the abilities a retry keeps, plays back the same), with the frame it began and its score.
// It is kept at its end, and also on going to the background, since a phone may give no more
// time. A crash report carries the recording so far.
//
//   RunKeeper::Begin(world, RecordingStamp::Current(root), RunStore(dataDir, content->runStore));
//   world.LoadScene(GameContent::BOOT_SCENE);
//   ... the window loop ...
//   RunKeeper::Find(world)->Finish();

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "autoplay/GameView.h"
#include "platform/core/Subsystem.h"
#include "recording/RunRecording.h"
#include "recording/RunStore.h"

namespace marimo {

class World;

class RunKeeper : public Subsystem {
public:
    // Seeds Random with `seed` (a fresh one when unset) and starts recording. Once per world,
    // before its first scene loads.
    static RunKeeper& Begin(World& world, const RecordingStamp& stamp, RunStore store,
                            std::optional<uint32_t> seed = std::nullopt);
    // Begin with this build's stamp and the store in the player's data folder.
    static RunKeeper& BeginSession(World& world, const std::string& assetRoot, const RunStoreData& store);
    static RunKeeper* Find(const World& world);

    RunKeeper(World& world, RunStore store);
    ~RunKeeper() override;

    // The session ends: a run still going is kept.
    void Finish();

    // The session so far, as a kept run would be written now.
    Recording SoFar() const;
    bool InRun() const { return inRun_; }
    uint64_t RunNumber() const { return number_; }
    const RunStore& Store() const { return store_; }

    void AfterSceneLoad() override;
    void EndOfFrame() override;
    void ApplicationPause(bool paused) override;

private:
    void KeepRun();

    World& world_;
    RunStore store_;
    RunRecording recording_;
    std::vector<std::pair<std::string, std::variant<int, float>>> settings_;  // as the session began
    GameView view_;
    uint64_t frame_ = 0;
    bool inRun_ = false;
    bool ended_ = false;  // the run in play was kept at its end
    uint64_t number_ = 0;
    uint64_t runStart_ = 0;
    int score_ = 0;
    bool finished_ = false;
};

}  // namespace marimo

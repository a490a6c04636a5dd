#pragma once
// A development aid for looking at the play screen in a given state without playing to it:
// MARIMO_DEV_STAGE holds actions, comma-separated, applied once on the play scene's (or the title's) second frame
// (after every first-frame start), for example
//
//   MARIMO_DEV_STAGE=skip-tutorial,gold:80,energy:5,guide:heal
//   marimo-squad --headless --scene MainScene --frames 40 --screenshot /tmp/guide.png
//
// Actions: skip-tutorial (closes the first-run pages), pause, howto (pause, then how to play),
// switch:music or switch:effects (flips that switch of the open menu),
// seed:N (seeds the game's random source: a different offer), offer (opens an ability offer),
// gold:N, energy:N, marimos:N (N more brawlers by the cursor),
// guide:ID (holds the blessing button ID down, showing its guide), wipe (every marimo gone: the
// game over). On the title, pause opens its settings. An unknown action is logged
// as a warning and skipped. Without the variable nothing is built. The executable reads the
// variable and hands the list over with Use.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace marimo {

class World;

class DevStage : public Component {
public:
    // The actions for every scene that builds a stage, comma-separated, for the rest of the
    // process; empty: none.
    static void Use(const std::string& list);
    // Adds the stage to the scene when actions were given.
    static void BuildIfAsked(World& world);

    std::vector<std::string> actions;

protected:
    void Update() override;

private:
    void Apply(const std::string& action);
    int frames_ = 0;
};

}  // namespace marimo

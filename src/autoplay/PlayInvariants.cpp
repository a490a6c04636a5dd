/*
 * Compares the game after each frame with what was remembered from the frame before and records
 * every broken rule as text. The rules cover logged errors, the time scale against the screens
 * that are up, the order in which screens close, negative amounts, and play that changes while
 * game time stands still. AfterFrame has to be called once per stepped frame to compare
 * neighbouring frames, and it stores the new state only after the checks that need the old one. A
 * scene change suspends the comparisons that would span two scenes.
 */
#include "autoplay/PlayInvariants.h"

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "economy/ScoreManager.h"
#include "flow/GameclearController.h"
#include "flow/GameoverController.h"
#include "flow/PauseMenu.h"
#include "flow/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {

namespace {

// Indexed by PAUSE, OFFER, TUTORIAL and END, so the order here must follow those values.
const char* const kScreenNames[] = {"the pause menu", "the ability offer", "the tutorial", "the end screen"};

// An object waiting to be destroyed counts as gone already, even while it is still active.
bool Shown(const GameObject* object) { return object && object->ActiveInHierarchy() && !object->IsPendingDestroy(); }

// The drawing layer a screen sits on: its canvas's sorting order.
int LayerOf(const GameObject* object) {
    const Canvas* canvas = object ? object->GetComponentInParent<Canvas>() : nullptr;
    // Without a canvas the layer is 0, the same as a canvas with sorting order 0.
    return canvas ? canvas->SortingOrder() : 0;
}

}  // namespace

// The subscriber holds its own share of the list and not `this`, so the list lives as long as the
// subscription. Messages are only gathered here; AfterFrame turns them into breaks, because that
// is where the frame number is known.
PlayInvariants::PlayInvariants() : logged_(std::make_shared<std::vector<std::string>>()) {
    logToken_ = Log::Subscribe([logged = logged_](const std::string& message, const std::string&, LogType type) {
        if (type == LogType::Exception || type == LogType::Error || type == LogType::Assert)
            logged->push_back(std::string(ToString(type)) + " logged: " + message);
    });
}

PlayInvariants::~PlayInvariants() { Log::Unsubscribe(logToken_); }

// Counts every break but keeps the text of only the first of each kind, up to KEPT_BREAKS.
// "negative health -3 on A" and "negative health -12 on A" both reduce to "negative health - on
// A", so the second raises the count without using up a place.
void PlayInvariants::Break(uint64_t frame, const std::string& what) {
    ++breaks_;
    // Its kind: the text without its numbers.
    std::string kind;
    for (char c : what)
        if (c < '0' || c > '9') kind += c;
    if (first_.size() < KEPT_BREAKS && kinds_.insert(kind).second)
        first_.push_back("frame " + std::to_string(frame) + ": " + what);
}

// Takes the totals that Moved compares. The dead are left out, so a death shows as a drop in both
// count and health.
PlayInvariants::Play PlayInvariants::ReadPlay() const {
    Play p;
    if (const GoldManager* g = GoldManager::Current()) p.gold = g->Gold();
    if (const EnergyManager* e = EnergyManager::Current()) p.energy = e->Energy();
    if (const ScoreManager* s = ScoreManager::Current()) p.score = s->Score();
    for (const Actor* a : Actor::CurrentActiveInstances()) {
        if (a->IsDied()) continue;
        const GaugeValue* hp = a->Health();
        // An actor without a gauge still counts in the numbers, with health 0.
        const long long health = hp ? hp->Current() : 0;
        if (a->Team() == Team::Player) {
            ++p.squad;
            p.squadHealth += health;
        } else {
            ++p.enemies;
            p.enemyHealth += health;
        }
    }
    return p;
}

// Lists the differences as text, such as "gold 10 to 12, score 5 to 6"; an empty result means
// nothing moved. Totals are compared, so changes that cancel out within a frame do not show.
std::string PlayInvariants::Moved(const Play& before, const Play& now, bool withSquad) {
    std::string moved;
    auto note = [&](const char* what, long long from, long long to) {
        if (from != to)
            moved += std::string(moved.empty() ? "" : ", ") + what + " " + std::to_string(from) + " to " + std::to_string(to);
    };
    note("gold", before.gold, now.gold);
    note("energy", before.energy, now.energy);
    note("score", before.score, now.score);
    note("enemies", before.enemies, now.enemies);
    note("enemy health", before.enemyHealth, now.enemyHealth);
    if (withSquad) {
        note("squad", before.squad, now.squad);
        note("squad health", before.squadHealth, now.squadHealth);
    }
    return moved;
}

void PlayInvariants::AfterFrame(World& world, uint64_t frame) {
    for (const std::string& line : *logged_) Break(frame, line);
    // Emptied so that the same messages are not reported again next frame.
    logged_->clear();

    // A scene load replaces every screen at once: nothing closed under anything, and play starts
    // over. A retry loads the same scene again, so its score keeper tells one load from the next.
    ScoreManager* keeper = ScoreManager::Current();
    // The last test covers a remembered keeper that is gone with no new one in its place: both
    // sides of the second test are then null and compare equal.
    const bool sceneChanged = world.ActiveSceneName() != scene_ || keeper != sceneKeeper_.Get() ||
                              (hadKeeper_ && !sceneKeeper_);
    scene_ = world.ActiveSceneName();
    sceneKeeper_ = keeper;
    hadKeeper_ = keeper != nullptr;

    bool open[SCREENS] = {};
    int layer[SCREENS] = {};
    if (const PauseMenu* menu = PauseMenu::Current()) {
        // Only the Pause mode counts as a stopping screen; the menu open in another mode does not
        // by itself make the expected time scale 0.
        open[PAUSE] = menu->IsOpen() && menu->GetMode() == PauseMenu::Mode::Pause;
        layer[PAUSE] = LayerOf(&menu->gameObject());
    }
    if (const AbilitySelector* selector = world.FindObjectOfType<AbilitySelector>()) {
        open[OFFER] = Shown(selector->ui.Get());
        layer[OFFER] = LayerOf(selector->ui.Get());
    }
    if (const TutorialManager* tutorial = world.FindObjectOfType<TutorialManager>()) {
        open[TUTORIAL] = tutorial->IsActiveAndEnabled() && !tutorial->gameObject().IsPendingDestroy();
        layer[TUTORIAL] = LayerOf(&tutorial->gameObject());
    }
    if (const GameoverController* over = world.FindObjectOfType<GameoverController>()) {
        // Game over and clear share the END slot. The clear check comes second, so its layer is
        // the one kept if both are up.
        open[END] |= over->IsGameOver();
        layer[END] = LayerOf(over->gameOverScreen.Get());
    }
    if (const GameclearController* clear = world.FindObjectOfType<GameclearController>()) {
        if (clear->IsCleared() && !clear->gameObject().IsPendingDestroy()) {
            open[END] = true;
            layer[END] = LayerOf(clear->gameClearScreen.Get());
        }
    }

    // A screen gone this frame keeps the layer it had while up.
    for (int s = 0; s < SCREENS; ++s)
        if (!open[s]) layer[s] = layer_[s];

    bool anyOpen = false;
    for (bool o : open) anyOpen |= o;
    const float scale = Time::TimeScale();
    const float expected = anyOpen ? 0.0f : 1.0f;
    // Compared exactly: a slowed clock, say 0.5, is a break with or without a screen up.
    if (scale != expected) {
        std::string up;
        for (int s = 0; s < SCREENS; ++s)
            if (open[s]) up += std::string(up.empty() ? "" : ", ") + kScreenNames[s];
        Break(frame, "time scale " + std::to_string(scale) + " with " + (up.empty() ? "no stopping screen" : up) + " up");
    }

    // A screen that closed while one over it stays took the input meant for the top one. Over:
    // on a higher layer, or on the same layer and opened later.
    if (!sceneChanged) {
        for (int below = 0; below < SCREENS; ++below) {
            // Only a screen that was up last frame and is gone now can have closed under
            // something.
            if (!open_[below] || open[below]) continue;
            for (int above = 0; above < SCREENS; ++above) {
                // The one above must have been up in both frames; a screen that opened just as the
                // other closed is not counted.
                if (above == below || !open_[above] || !open[above]) continue;
                // With the tutorial opened at frame 50 and the pause menu at frame 80 on the same
                // layer, the tutorial closing first is a break, while the pause menu closing first
                // is not. Two opened on the same layer in the same frame are not over each other.
                const bool over = layer[above] > layer[below] ||
                                  (layer[above] == layer[below] && openedAt_[above] > openedAt_[below]);
                if (over)
                    Break(frame, std::string(kScreenNames[below]) + " (layer " + std::to_string(layer[below]) +
                                     ") closed under " + kScreenNames[above] + " (layer " + std::to_string(layer[above]) + ")");
            }
        }
    }
    // An offer answered in this frame may have healed or brought marimos.
    const bool offerChoice = open[OFFER] || open_[OFFER];
    for (int s = 0; s < SCREENS; ++s) {
        // A screen that is up after a scene change counts as newly opened, as it belongs to the
        // new scene.
        if (open[s] && (!open_[s] || sceneChanged)) openedAt_[s] = frame;
        open_[s] = open[s];
        layer_[s] = layer[s];
    }

    const Play play = ReadPlay();
    if (play.gold < 0 || play.energy < 0 || play.score < 0)
        Break(frame, "negative gold " + std::to_string(play.gold) + ", energy " + std::to_string(play.energy) +
                         " or score " + std::to_string(play.score));
    // Walks the active actors again because the totals could hide one negative value among
    // positive ones, and because ReadPlay skips the dead.
    for (const Actor* a : Actor::CurrentActiveInstances())
        if (const GaugeValue* hp = a->Health(); hp && hp->Current() < 0)
            Break(frame, "negative health " + std::to_string(hp->Current()) + " on " + a->gameObject().Name());

    // A frame that did not move game time moves nothing in play (the clock is read after the frame).
    if (havePlay_ && !sceneChanged && !world.GetTime().GameTimeMoved()) {
        // The squad is left out around an offer, but gold, energy, score and enemies must still
        // stand.
        const std::string moved = Moved(playBefore_, play, !offerChoice);
        if (!moved.empty()) {
            std::string up;
            for (int s = 0; s < SCREENS; ++s)
                if (open[s]) up += std::string(up.empty() ? "" : ", ") + kScreenNames[s];
            Break(frame, "play moved while the clock stood under " + (up.empty() ? std::string("no screen") : up) +
                             " (" + moved + ")");
        }
    }
    havePlay_ = true;
    // Stored on every frame, moving clock or not, so the next comparison spans a single frame.
    playBefore_ = play;
}

}  // namespace marimo

#pragma once
// What a player sees of a running game, read from the scene for the bot and the run's record:
// the screens that are up, the squad, the enemies, the gold on the ground and the bases. It only
// reads. Looking scene objects up walks every component, so the lookups are refreshed every few
// frames (and at once when a remembered one is gone); the positions are read live.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace marimo {

class AbilitySelector;
class BlessButtonBase;
class GameclearController;
class GameoverController;
class Item;
class Joystick;
class LevelUpOffers;
class TitleScreen;
class TutorialManager;
class World;

struct SquadView {
    int count = 0;
    int capacity = 0;
    glm::vec2 centre{0.0f};
    float meanHealth01 = 0.0f;
};

struct BaseView {
    glm::vec2 collector{0.0f};  // where resting marimos hand gold over
    int goldWanted = 0;         // what the current objective still needs
};

class GameView {
public:
    static constexpr uint64_t LOOKUP_FRAMES = 15;
    static constexpr uint64_t ITEM_FRAMES = 10;

    // Refreshes the lookups that are due; `frame` counts the calls.
    void Refresh(World& world, uint64_t frame);

    Ref<TitleScreen> title;
    Ref<TutorialManager> tutorial;
    Ref<AbilitySelector> selector;
    Ref<LevelUpOffers> offers;  // level-ups waiting for their offer
    Ref<Joystick> joystick;
    Ref<GameoverController> gameover;
    Ref<GameclearController> gameclear;
    std::vector<Ref<BlessButtonBase>> blessings;
    std::vector<Ref<Item>> items;  // as of the last item lookup; claimed ones are skipped below

    bool InPlay() const;
    bool GameOver() const;
    bool Cleared() const;
    bool EndShown() const { return GameOver() || Cleared(); }
    // Whether an ability offer is up.
    bool OfferOpen() const;

    SquadView Squad() const;
    int EnemiesNear(glm::vec2 at, float radius) const;
    int EnemiesAlive() const;
    std::optional<glm::vec2> NearestEnemy(glm::vec2 at) const;
    std::optional<glm::vec2> NearestItem(glm::vec2 at, float radius) const;
    int ItemsOnGround() const;
    // The bases still building.
    std::vector<BaseView> Bases() const;

private:
    void LookUp(World& world);
    uint64_t lastLookup_ = 0;
    uint64_t lastItems_ = 0;
    bool looked_ = false;
    std::string scene_;
};

}  // namespace marimo

/*
 * Keeps one comma-separated action list for the process, copies it into a component on each world
 * that asks, and runs the actions once, in the order written. Each action splits at its first
 * colon into a name and a value, then acts on objects looked up in the world or through a
 * Current() accessor. An action whose target object is absent does nothing. Order matters because
 * later actions see the effects of earlier ones: a seed has to come before the offer it is meant
 * to change.
 */
#include "content/DevStage.h"

#include <sstream>

#include "content/PauseMenu.h"
#include "content/TutorialPages.h"
#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "squad/MarimoActor.h"
#include "squad/PlayerCursor.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/blessings/BlessButtonBase.h"
#include "upgrades/blessings/BlessButtonInfo.h"

namespace marimo {

namespace {
std::string& Asked() {
    static std::string list;
    return list;
}
}  // namespace

void DevStage::Use(const std::string& list) { Asked() = list; }

void DevStage::BuildIfAsked(World& world) {
    if (Asked().empty()) return;
    std::vector<std::string> actions;
    // Splits at commas and drops empty pieces, so "pause,,gold:5," gives two actions.
    std::stringstream list(Asked());
    for (std::string a; std::getline(list, a, ',');)
        if (!a.empty()) actions.push_back(a);
    // Only the local vector is moved away; Asked() keeps its text, so the next scene that calls
    // this gets the same actions again.
    world.CreateObject("DevStage").AddComponentWith<DevStage>([&](DevStage& s) { s.actions = std::move(actions); });
}

void DevStage::Update() {
    // The counter passes 2 once in practice, which makes this a single run on the second update.
    if (++frames_ != 2) return;
    for (const std::string& a : actions) Apply(a);
}

void DevStage::Apply(const std::string& action) {
    const auto colon = action.find(':');
    // For "gold:80" the colon is at 4, giving "gold" and "80". Without a colon, find returns npos
    // and substr takes the whole text as the name.
    const std::string name = action.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : action.substr(colon + 1);
    World& world = gameObject().GetWorld();
    if (name == "skip-tutorial") {
        if (auto* pages = world.FindObjectOfType<TutorialPages>()) pages->Close();
    } else if (name == "pause" || name == "howto") {
        if (PauseMenu* menu = PauseMenu::Current()) {
            menu->Open();
            if (name == "howto") menu->_OnClickHowToPlay();
        }
    } else if (name == "switch") {
        // Flips a settings switch of the open menu: switch:music or switch:effects.
        if (PauseMenu* menu = PauseMenu::Current())
            if (Button* b = value == "music" ? menu->MusicSwitch() : menu->EffectsSwitch()) b->onClick.Invoke();
    } else if (name == "offer") {
        if (auto* selector = world.FindObjectOfType<AbilitySelector>()) {
            selector->DebugAbility();
            std::string ids;
            for (const auto& info : selector->CurrentAbilityItems()) ids += " " + info->id;
            Log::Info("MARIMO_DEV_STAGE: offer of" + ids);
        }
    } else if (name == "seed") {
        Random::Seed(static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10)));
    } else if (name == "gold") {
        if (GoldManager* gold = GoldManager::Current()) gold->SetGold(std::atoi(value.c_str()));
    } else if (name == "energy") {
        if (EnergyManager* energy = EnergyManager::Current()) energy->SetEnergy(std::atoi(value.c_str()));
    } else if (name == "marimos") {
        const PlayerCursor* cursor = PlayerCursor::Current();
        const glm::vec3 at = cursor ? cursor->transform().Position() : glm::vec3(0.0f);
        // marimos:3 places them at x offsets 0, 0.3 and 0.6. Text that isn't a number reads as 0
        // and creates none.
        for (int i = 0; i < std::atoi(value.c_str()); ++i)
            world.Instantiate("marimo_brawler", nullptr, at + glm::vec3(0.3f * static_cast<float>(i), -0.5f, 0.0f));
    } else if (name == "wipe") {
        // Every marimo gone: the game over screen follows.
        for (MarimoActor* m : world.FindObjectsOfType<MarimoActor>()) world.Destroy(&m->gameObject());
    } else if (name == "guide") {
        for (BlessButtonBase* b : world.FindObjectsOfType<BlessButtonBase>())
            if (b->_blessButtonInfo && b->_blessButtonInfo->id == value) b->_ShowDescription();
    } else {
        Log::Warning("MARIMO_DEV_STAGE: unknown action '" + action + "'");
    }
}

}  // namespace marimo

#pragma once
// The upgrade screens as the game's editor would set them up: the ability offer panel with its
// selector and button template, the blessing buttons and the guide viewer. Sizes are layer
// units of the 1080 x 1920 reference screen.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/PlayHud.h"

namespace marimo {

class AbilityLibrary;
class ActorBasicData;
class AttackMethod;
class SoundCueLibrary;
class LoadContext;
class AbilitySelector;
class AnimatorController;
class BlessButtonBase;
class BlessButtonInfo;
class BlessingLibrary;
class GuideViewer;
class Transform;
class World;

class UpgradeTemplates {
public:
    static constexpr const char* ABILITY_BUTTON = "AbilityButton";
    static constexpr const char* BUFF_TOTEM = "BuffTotem";

    // How the ability and blessing files resolve their names in the game: unit kinds and
    // attack methods from the loaded combat data, cues from the sound library (unchecked when
    // null), templates registered in `world` or made by RegisterEffectTemplates, sprite files.
    // The lists and the library are copied; `world` is read while loading, so load in its life.
    static LoadContext DataContext(const World& world, const std::vector<std::shared_ptr<ActorBasicData>>& kinds,
                                   const std::vector<std::shared_ptr<AttackMethod>>& methods,
                                   const SoundCueLibrary* cues);

    // The world-side template the effects create: the placed attack-buff totem with the
    // library's values (their heal, buff and summon bursts are effects in effects.json).
    static void RegisterEffectTemplates(World& world, const AbilityLibrary& library);
    // Its name, for the data files' template checks.
    static bool IsEffectTemplate(const std::string& name);

    // The offer's button: a card with title, icon and description, whose click goes to
    // AbilityButton::_OnClick, and the `card` mark for an ability nobody in the squad gains from.
    static void RegisterAbilityButton(World& world, const PlayHudData::AbilityCard& card);

    // The offer panel (hidden until an offer opens) under `canvasRoot`, with its selector set up
    // from the library's three lists. Registers the button template when it is missing.
    static AbilitySelector& BuildAbilitySelector(World& world, Transform& canvasRoot, const AbilityLibrary& library,
                                                 const PlayHudData::AbilityCard& card);

    // One blessing button under `parent`: the picture, its disabled look, the cool-down overlay,
    // the price on its tag with a gold or energy icon, the "squad full" mark; its press, release
    // and click go to the three BlessButtonBase operations. Looks from `look`.
    static BlessButtonBase& BuildBlessButton(World& world, Transform& parent, std::shared_ptr<BlessButtonInfo> info,
                                             const std::string& icon, glm::vec2 anchoredPosition,
                                             const PlayHudData::BlessingRow& look);
    // The library's row of blessing buttons along the bottom of `canvasRoot`, left to right.
    static std::vector<BlessButtonBase*> BuildBlessButtonRow(World& world, Transform& canvasRoot,
                                                             const BlessingLibrary& library,
                                                             const PlayHudData::BlessingRow& look);

    // The guide panel above the blessing row, faded in by "show" and out by "hide"; dark ink on
    // the light panel, which grows upward to fit the text.
    static GuideViewer& BuildGuideViewer(World& world, Transform& canvasRoot, const PlayHudData::BlessingRow& look);
    // Everything of the upgrades on the game screen, built under `canvasRoot` in drawing order
    // (blessing row, guide, then the offer panel over all), with the effect templates registered.
    struct Screens {
        AbilitySelector* selector = nullptr;
        std::vector<BlessButtonBase*> blessButtons;
        GuideViewer* guide = nullptr;
    };
    static Screens BuildUpgradeScreens(World& world, Transform& canvasRoot, const AbilityLibrary& abilities,
                                       const BlessingLibrary& blessings, const PlayHudData& hud);

    // The panel's animation graph: states "Idle" (at first, hidden), "Hidden" and "Shown",
    // triggers "show" and "hide".
    static std::shared_ptr<const AnimatorController> GuideController();
};

}  // namespace marimo

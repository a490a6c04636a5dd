#pragma once
// The upgrade screens as the game's editor would set them up: the ability offer panel with its
// selector and button template, the blessing buttons and the guide viewer. Sizes are layer
// units of the 1080 x 1920 reference screen.

#include <glm/glm.hpp>

namespace marimo {

class AbilityLibrary;
class AbilitySelector;
class Transform;
class World;

class UpgradeTemplates {
public:
    static constexpr const char* ABILITY_BUTTON = "AbilityButton";

    // The offer's button: a card with title, icon and description, whose click goes to
    // AbilityButton::_OnClick.
    static void RegisterAbilityButton(World& world);

    // The offer panel (hidden until an offer opens) under `canvasRoot`, with its selector set up
    // from the library's three lists. Registers the button template when it is missing.
    static AbilitySelector& BuildAbilitySelector(World& world, Transform& canvasRoot, const AbilityLibrary& library);
};

}  // namespace marimo

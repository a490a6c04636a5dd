#include "content/UpgradeTemplates.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilityLibrary.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {

namespace {

constexpr glm::vec2 ABILITY_CARD_SIZE{300.0f, 520.0f};

}  // namespace

void UpgradeTemplates::RegisterAbilityButton(World& world) {
    world.RegisterTemplate(ABILITY_BUTTON, [](World& w) -> GameObject& {
        GameObject& root = w.CreateObject("AbilityButton");
        RectTransform& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta(ABILITY_CARD_SIZE);
        Image& card = root.AddComponent<Image>();
        card.SetSpriteName("panel");
        Button& button = root.AddComponent<Button>();
        button.SetTargetGraphic(&card);

        Text& title = UIFactory::CreateText(root.transform(), "Title", "", 44, {0.0f, 200.0f}, {280.0f, 80.0f});
        title.SetBold(true);
        Image& icon = UIFactory::CreateImage(root.transform(), "Icon", "white", {0.0f, 40.0f}, {180.0f, 180.0f});
        icon.SetRaycastTarget(false);
        Text& desc = UIFactory::CreateText(root.transform(), "Desc", "", 30, {0.0f, -150.0f}, {270.0f, 200.0f});

        AbilityButton& ability = root.AddComponentWith<AbilityButton>([&](AbilityButton& b) {
            b._title = &title;
            b._desc = &desc;
            b._icon = &icon;
        });
        button.onClick.Subscribe(ability, [target = Ref<AbilityButton>(ability)] {
            if (AbilityButton* b = target.Get()) b->_OnClick();
        });
        return root;
    });
}

AbilitySelector& UpgradeTemplates::BuildAbilitySelector(World& world, Transform& canvasRoot,
                                                        const AbilityLibrary& library) {
    if (!world.HasTemplate(ABILITY_BUTTON)) RegisterAbilityButton(world);
    World::ConstructionScope scope(world);
    RectTransform& screen = UIFactory::CreateStretched(canvasRoot, "AbilitySelector");

    RectTransform& panel = UIFactory::CreateStretched(screen.transform(), "AbilityPanel");
    Image& shade = panel.gameObject().AddComponent<Image>();
    shade.SetSpriteName("white");
    shade.SetColor(Color{0.0f, 0.0f, 0.0f, 0.6f});
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    UIFactory::CreateText(panel.transform(), "Heading", "CHOOSE AN ABILITY", 64, {0.0f, 520.0f}, {1000.0f, 120.0f})
        .SetBold(true);

    RectTransform& layout = UIFactory::CreateElement(panel.transform(), "Buttons", {0.0f, 0.0f}, {1040.0f, 560.0f});
    HorizontalLayoutGroup& row = layout.gameObject().AddComponent<HorizontalLayoutGroup>();
    row.spacing = 40.0f;
    row.childAlignment = HorizontalLayoutGroup::Alignment::Center;

    return screen.gameObject().AddComponentWith<AbilitySelector>([&](AbilitySelector& s) {
        s._hpRecoverAbility = library.HpRecoverAbility();
        s._marimoAbilities = library.MarimoAbilities();
        s._uniqueAbilities = library.UniqueAbilities();
        s.buttonLayout = &layout.gameObject();
        s.abilityButtonPrefab = Template{ABILITY_BUTTON};
        s.ui = &panel.gameObject();
        s.cg = &group;
    });
}

}  // namespace marimo

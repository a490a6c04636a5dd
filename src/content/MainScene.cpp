#include "content/MainScene.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "audio/AudioObject.h"
#include "content/Battlefield.h"
#include "content/DevStage.h"
#include "content/EconomyTemplates.h"
#include "content/EndScreens.h"
#include "content/EnemyTemplates.h"
#include "content/GameContent.h"
#include "content/PauseMenuScreen.h"
#include "content/PlayHud.h"
#include "content/SquadTemplates.h"
#include "content/TutorialScreen.h"
#include "content/UpgradeTemplates.h"
#include "economy/EconomyData.h"
#include "economy/LevelManager.h"
#include "flow/Haptics.h"
#include "flow/LevelUpOffers.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/UIFactory.h"
#include "presentation/BillboardManager.h"
#include "presentation/CameraVerticalAspectHelper.h"
#include "presentation/CanvasSpaceHelper.h"
#include "presentation/UISpaceManager.h"
#include "squad/CameraPositioner.h"
#include "squad/FinderSwitch.h"
#include "squad/PlayerCursor.h"
#include "squad/TapAreaController.h"

namespace marimo {

namespace {

Camera& BuildCamera(World& world, const GameContent& c) {
    GameObject& rig = world.Instantiate(SquadTemplates::CAMERA_RIG);
    rig.transform().SetPosition({c.play.cursorStart.x, c.play.cursorStart.y, 0.0f});
    if (auto* positioner = rig.GetComponent<CameraPositioner>()) {
        positioner->fieldMin = c.battlefield.center - c.battlefield.size * 0.5f;
        positioner->fieldMax = c.battlefield.center + c.battlefield.size * 0.5f;
    }
    GameObject& camGo = world.CreateObject("Main Camera", &rig.transform());
    auto& camera = camGo.AddComponent<Camera>();
    camera.SetTilt(c.play.cameraTilt);
    camera.SetOrthographicSize(c.play.cameraSize);
    // Any screen shows the field as wide as a 9 x 16 one does: a taller screen sees more of it
    // up and down, never less across.
    camGo.AddComponentWith<CameraVerticalAspectHelper>([&](CameraVerticalAspectHelper& h) {
        h.standardCameraSize = c.play.cameraSize;
    });
    camera.SetBackgroundColor(c.battlefield.backgroundColor);
    glm::vec3 forward = camGo.transform().Rotation() * glm::vec3(0, 0, 1);
    camGo.transform().SetLocalPosition(-forward * c.play.cameraDistance);
    // Billboards face the way the camera looks.
    camGo.AddComponent<BillboardManager>();
    return camera;
}

}  // namespace

void MainScene::Build(World& world, const GameContent& c) {
    Battlefield::Built field = Battlefield::Build(world, c.battlefield);
    for (GameObject* obstacle : field.obstacles)
        for (Transform* child : obstacle->transform().Children())
            SquadTemplates::AddObstacleProjector(child->gameObject(), c.squad);
    Camera& camera = BuildCamera(world, c);

    // Screen elements over the world (gauges over units, a base's counters, the arrows to
    // bases) are a layer of their own under the HUD's, so no unit's gauge ever covers a control.
    Canvas& worldUi = UIFactory::CreateCanvas(world, "World UI Canvas", c.play.worldUiSortingOrder);
    auto& worldHelper = worldUi.gameObject().AddComponent<CanvasSpaceHelper>();
    RectTransform& space = UIFactory::CreateStretched(worldUi.transform(), "UISpace");
    auto& spaceManager = space.gameObject().AddComponent<UISpaceManager>();
    spaceManager.worldCamera = &camera;
    spaceManager.canvasSpaceHelper = &worldHelper;

    // The HUD's layer, bottom to top: the play area with the joystick, the HUD, the upgrade
    // screens, the end screens; the pause menu and the tutorial are layers of their own above.
    Canvas& canvas = UIFactory::CreateCanvas(world, "HUD Canvas", c.play.hudSortingOrder);
    Transform& root = canvas.transform();
    auto& helper = canvas.gameObject().AddComponent<CanvasSpaceHelper>();
    Joystick& joystick = UIFactory::CreateJoystick(root, "Joystick");
    joystick.gameObject().AddComponent<TapArea>();
    auto& tap = joystick.gameObject().AddComponent<TapAreaController>();

    // The level plate first: its plates lie under the economy's numbers.
    PlayHud::Build(world, root, c.hud);
    EconomyManagers managers = EconomyTemplates::BuildManagers(world, *c.economy, root);
    // Every level-up rings; the announcement of level 0 at the start does not.
    if (managers.level && c.economy->level.levelUpSfx)
        managers.level->OnChangeLevel.Subscribe(*managers.level, [cue = c.economy->level.levelUpSfx](int level) {
            if (level > 0) cue->Play();
        });
    EconomyTemplates::BuildTotemBases(world, c.totemBases, *c.economy, space.transform(), c.hud.worldLabels);

    GameObject& cursorGo = world.Instantiate(SquadTemplates::PLAYER_CURSOR, nullptr,
                                             glm::vec3(c.play.cursorStart.x, c.play.cursorStart.y, 0.0f));
    auto* cursor = cursorGo.GetComponent<PlayerCursor>();
    cursor->canvasSpaceHelper = &helper;
    cursorGo.AddComponentWith<FinderSwitch>([&](FinderSwitch& f) {
        f.cursor = cursor;
        f.tapArea = &tap;
    });

    const size_t n = c.play.startingSquad.size();
    for (size_t i = 0; i < n; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        glm::vec3 at{c.play.cursorStart.x + c.play.startingRadius * std::cos(a),
                     c.play.cursorStart.y + c.play.startingRadius * std::sin(a), 0.0f};
        world.Instantiate(c.play.startingSquad[i], nullptr, at);
    }

    world.Instantiate(EnemyTemplates::SPAWNER);

    UpgradeTemplates::Screens upgrades = UpgradeTemplates::BuildUpgradeScreens(world, root, c.abilities, c.blessings, c.hud);
    // Every level-up opens an offer; those that come while one is open wait their turn.
    if (upgrades.selector && managers.level) LevelUpOffers::Build(*upgrades.selector, *managers.level);
    PauseMenu& pause = PauseMenuScreen::Build(world, root, c.pauseMenu);
    // Over the HUD, the offer and the pause button: the end screens with their watchers.
    EndScreens::Build(world, root, c.endScreens, c.flow);
    // Made after the offer, so the offer's first frame does not restart the clock the pages stop.
    TutorialScreen::BuildKeeper(world, c.tutorial, &pause);
    world.CreateObject("Haptics").AddComponent<Haptics>();
    DevStage::BuildIfAsked(world);
}

}  // namespace marimo

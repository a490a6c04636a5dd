#pragma once
// The play scene "MainScene": the battlefield, the five managers with the HUD, the cursor with
// the squad's enemy finder and camp, the camera rig, the starting squad, the spawner, the totem
// bases with their collectors, the ability offer and the blessing row, the screen-anchoring
// root with health gauges over units, the floating joystick over the play area, and the pause
// menu.
//
// One finger: a press on the play area shows the joystick under it and steers the cursor;
// while it is down the finder is off and the squad regroups in camp. Lifting it switches the
// finder on, and the squad fights near the cursor. The keys steer when no joystick is held.

namespace marimo {

class World;
struct GameContent;

class MainScene {
public:
    static constexpr const char* NAME = "MainScene";
    // `content` must outlive the scene.
    static void Build(World& world, const GameContent& content);
};

}  // namespace marimo

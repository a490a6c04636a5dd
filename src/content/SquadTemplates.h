#pragma once
// Templates (prefabs) of the player squad, built from the squad's designer data: one marimo per
// kind (named as the kind), the cursor with its enemy finder, camp group and marker, the camp
// slot, and the camera rig. Visuals are the scene's, added as template decorations
// (World::DecorateTemplate). Sprites and animators go under a marimo's
// "Body" node (mirrored to face) and "Visual" node (lifted by the leap); decorations may rely on
// the node names below.
//
// Marimo tree:
//   <kind>   GaugeValue, MarimoActor, NavAgent, AreaSelector (off until it camps), Range and
//            Attackable (the attack), MagtonLeapAction when the kind leaps
//     Body      _flipBase
//       Visual  _zTransform of the leap; TrailRenderer (the leap's trail, off)
//     Buff      _buffObject (inactive)
//     Volume    trigger CircleCollider2D on "Interactor", VolumeObject pushing the root, and
//               ItemClaimable (it picks up the items it touches)
//     LeapOutRange, LeapInRange   the leap band (leaping kinds only)

#include <memory>
#include <string>
#include <vector>

namespace marimo {

class ActorBasicData;
class AttackMethod;
class GameObject;
class World;
struct SquadData;

class SquadTemplates {
public:
    static constexpr const char* RENTABLE_AREA = "RentableArea";
    static constexpr const char* PLAYER_CURSOR = "PlayerCursor";
    static constexpr const char* CAMERA_RIG = "CameraRig";
    // Physics layer of the marimos' separation volumes (what obstacles fade for).
    static constexpr const char* VOLUME_LAYER = "Interactor";

    // Registers every squad template. Each marimo kind's basic data and attack method are
    // looked up by name in the lists; a dangling name raises a DataError naming the kind's
    // file and path, and then nothing is registered. The data is copied.
    static void Register(World& world, const SquadData& data,
                         const std::vector<std::shared_ptr<ActorBasicData>>& basicData,
                         const std::vector<std::shared_ptr<AttackMethod>>& attackMethods);

    // Adds an ObstacleProjector with the data's values to a sprite object of the scene.
    static void AddObstacleProjector(GameObject& sprite, const SquadData& data);
};

}  // namespace marimo

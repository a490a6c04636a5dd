#pragma once
// The squad's designer data (assets/data/squad.json): marimo kinds, leap actions, the camp, the
// cursor, the camera rig and the obstacle fading. Read strictly: a missing or misspelt field, a
// wrong type, a value out of range or a dangling name raises a DataError naming the file and
// the JSON path; nothing is half-loaded.
//
//   { "marimoKinds": { "<kind>": { "basicData": "marimo_brawler", "attackMethod": "...",
//         "attackRange": 1.2, "_moveVelocityThreshold": 0.3, "agentRadius": 0.3,
//         "volumeRadius": 0.35, "volumePower": 1.0, "leap": "magton" (optional),
//         "_stepSound": "step" (optional) } },
//     "leapActions": { "<name>": { "_leapDuration": 0.5, "_leapPostDelay": 0.3, "_leapHeight": 1.2,
//         "_leapMoveEase": "OutQuad", "_leapPositionOffset": -0.4, "_targetOutRange": 2,
//         "_targetInRange": 5, "_cooltime": 4, "_jumpZPosCurve01": [ {"time": 0, "value": 0,
//         "inTangent": 0, "outTangent": 4}, ... ], "_leapBeginParticlePrefab", "_leapEndParticlePrefab",
//         "jumpStartSfx", "jumpEndSfx" (all four optional) } },
//     "camp": { "areaCount": 12, "areaRadius": 1, "areaRadiusPerMember": 0.1, "areaRadiusMax": 2.5 },
//     "cursor": { "cursorMoveSpeed": 4, "boundOffset": [1, 2], "_visualizerDampFactor": 10,
//                 "enemyFindRange": 6, "screenMargin01": { "sides": 0.1, "top": 0.15, "bottom": 0.2 } },
//     "camera": { "_moveDampingFactor": 3 },
//     "obstacleProjector": { "_projectRadius": 1, "_centerOffset": [0, 0.5] } }

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/Attackable.h"
#include "combat/DataReferences.h"
#include "combat/Range.h"
#include "squad/AreaGroup.h"
#include "squad/CameraPositioner.h"
#include "squad/MagtonLeapAction.h"
#include "squad/MarimoActor.h"
#include "squad/ObstacleProjector.h"
#include "squad/PlayerCursor.h"
#include "squad/VolumeObject.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Curve.h"
#include "platform/core/World.h"

namespace marimo {

class AudioObject;

// The definitions its template gives the kind's components whole. The unit kind and the attack
// method are named here and found when the templates are registered (SquadTemplates::Register).
struct MarimoKindData {
    std::string name;
    std::string basicDataName;     // an ActorBasicData kind
    std::string attackMethodName;  // an AttackMethod
    MarimoActor::Def marimo;       // basicData null until resolved
    Attackable::Def attackable;    // method null until resolved
    Range::Def attackRange;
    VolumeObject::Def volume;
    float agentRadius = 0.3f;
    float volumeRadius = 0.3f;
    std::string leap;  // a leap action's name, or empty
    std::string stepSoundName;
    // Where the kind sits in its file, for errors found when it is resolved.
    std::string file;
    std::string path;
};

// The leap action's own values, and the radii of the two ranges its template builds.
struct LeapData : MagtonLeapAction::Def {
    std::string name;
    Range::Def _targetOutRange;
    Range::Def _targetInRange;
};

using CampData = AreaGroup::Def;

// The cursor's values; its bound's half size and centre are not read here but set from
// battlefield.json, where the field's size lives (SetField).
struct CursorData : PlayerCursor::Def {
    std::string file, boundOffsetPath;  // where boundOffset sits, for SetField's message
    Range::Def enemyFindRange;           // the finder's Range
};

using CameraRigData = CameraPositioner::Def;
using ObstacleProjectorData = ObstacleProjector::Def;

struct SquadData {
    std::vector<MarimoKindData> marimoKinds;  // in file order
    std::vector<LeapData> leapActions;        // in file order
    CampData camp;
    CursorData cursor;
    CameraRigData camera;
    ObstacleProjectorData obstacleProjector;

    // Bounds the cursor by the battlefield; a boundOffset that leaves no room raises a DataError
    // at squad.json's boundOffset.
    void SetField(glm::vec2 center, glm::vec2 size);

    const MarimoKindData* FindKind(const std::string& name) const;
    const LeapData* FindLeap(const std::string& name) const;

    static SquadData Read(const DataNode& root, const LoadContext& context = {});

    // Each reads one section (the node under its name), for tools and tests.
    static MarimoKindData KindFromData(const std::string& name, const DataNode& node,
                                       const LoadContext& context = {});
    static LeapData LeapFromData(const std::string& name, const DataNode& node,
                                 const LoadContext& context = {});
};

}  // namespace marimo

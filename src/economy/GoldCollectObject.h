#pragma once
// One flying gold piece. It moves in the ground plane to a random spot near its collector
// (fixed at launch, eased out sinusoidally) while its inner display is lifted along the depth
// axis by the arc curve; on arrival it hands its gold to the collector, plays its particle and
// removes itself. Marimos walking away or dying meanwhile change nothing.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

class AudioObject;
class GoldCollector;

// The piece's designer values (economy.json "goldCollectObject"); its display parts and
// particle are wired by the gold piece's template.
struct GoldCollectObjectDef {
    float zScale = 1.0f;              // arc height scale
    Curve zPos01;                     // normalised flight time -> arc height factor
    float _moveDuration = 0.0f;       // seconds of game time
    float _randomOffsetRange = 0.0f;  // radius of the landing spread around the collector
    std::shared_ptr<AudioObject> sfx; // played at launch; optional
};

class GoldCollectObject : public Component, public GoldCollectObjectDef {
public:
    using Def = GoldCollectObjectDef;

    static constexpr const char* MOVE_EASE = "OutSine";

    // Editor fields.
    Ref<GameObject> zMoveTransform;  // inner display, lifted along its local depth axis
    Ref<GameObject> _rotationBase;   // given a random spin about the depth axis
    Template _onCollectedParticlePrefab;  // optional

    int Value() const { return value; }
    GoldCollector* Target() const { return target.Get(); }

    // Sets the piece's gold and collector and starts the flight now.
    void Initialize(int value, GoldCollector& target);

    Routine FlightRoutine();

protected:
    void Start() override;

private:
    int value = 0;
    Ref<GoldCollector> target;
};

}  // namespace marimo

#pragma once
// Beside a totem base: while marimos rest inside the collection range it takes the squad's
// gold one piece at a time and sends each piece flying to the base, at most one piece per
// `_collectInterval` plus a frame, and never more than the base still wants (`goldLeft`).
// The gold leaves the GoldManager at launch and reaches the base on arrival.
// A current GoldManager must exist while it runs.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

class Actor;
class Range;

// The collector's designer value (economy.json "goldCollector"); its range and flying piece
// are wired by the totem base's template.
struct GoldCollectorDef {
    float _collectInterval = 0.03f;  // game seconds between two pieces (plus one frame)
};

class GoldCollector : public Component, public GoldCollectorDef {
public:
    using Def = GoldCollectorDef;

    static constexpr int GOLD_COUNT_AT_ONCE_COLLECT = 1;

    // Raised with the gold that has just arrived.
    Event<int> OnCollectGold;

    // Editor fields.
    Ref<Range> _autoCollectRange;   // marimos resting inside it give up their gold
    Template _collectObject;        // the flying piece: a GoldCollectObject at its root

    int GoldLeft() const { return goldLeft; }
    // The gold the base's current objective still wants.
    void SetCollectableState(int goldNeed) { goldLeft = goldNeed; }
    // An arriving piece reports here.
    void CollectGold(int value) { OnCollectGold.Invoke(value); }
    // Whether gold would go to the base but for the squad: it wants gold, the squad holds some,
    // marimos stand inside the range and none of them rests still there (the base shows a hint).
    bool WaitsForRest() const;
    // Launches one piece from `from`'s world position toward this collector.
    void MakeGoldCollectObject(const Component& from);

    Routine CollectRoutine();

protected:
    void Start() override;

private:
    // A marimo resting and standing still inside the collection range.
    bool IsLaunchPoint(const Actor& actor) const;

    int goldLeft = 0;
};

}  // namespace marimo

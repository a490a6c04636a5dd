#pragma once
// A base's progress on screen: totems built over totems possible, gold delivered over the
// current objective, a set of objects shown while the base is incomplete, and a hint that the
// squad must rest there for its gold to be handed over.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class CounterText;
class GameObject;

class UITotemIndicator : public Component {
public:
    // Editor fields; each optional.
    Ref<CounterText> _totemLevelIndicator;
    Ref<CounterText> _objectiveGoldIndicator;
    std::vector<Ref<GameObject>> _incompleteObjects;  // shown while the base is incomplete
    Ref<GameObject> _restHint;                        // shown while the base waits for a rest

    CounterText* TotemLevelIndicator() const { return _totemLevelIndicator.Get(); }
    CounterText* ObjectiveGoldIndicator() const { return _objectiveGoldIndicator.Get(); }

    // Every object of the list active or inactive (gone ones are skipped).
    void SetActive(bool active);
    void SetRestHint(bool shown);
};

}  // namespace marimo

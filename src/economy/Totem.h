#pragma once
// One totem stacked on a base. Its drop animation calls _OnDropped at the moment it lands:
// then the base reacts, the build sound plays, energy and score grow.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class AudioObject;
class SpriteRenderer;
struct Sprite;

// The totem's designer value (economy.json "totem"). Its sprites are named there too, but
// made by the template with the pivot its body is drawn from, so they are wiring here.
struct TotemDef {
    std::shared_ptr<AudioObject> buildSfx;  // played on landing; optional
};

class Totem : public Component, public TotemDef {
public:
    using Def = TotemDef;

    static constexpr int SCORE_PER_TOTEM = 100;

    // Editor fields.
    std::vector<std::shared_ptr<Sprite>> _totemSprites;  // one is shown, picked at random
    Ref<SpriteRenderer> _spriteRenderer;

    // Raised when the totem lands.
    Event<> onDropped;

    // Bound to the drop animation's landing event. Needs a current ScoreManager; without an
    // EnergyManager the energy step is skipped.
    void _OnDropped();
    // Whether the drop has landed (the score and energy of this totem are in).
    bool Landed() const { return landed_; }

protected:
    void Awake() override;

private:
    bool landed_ = false;
};

}  // namespace marimo

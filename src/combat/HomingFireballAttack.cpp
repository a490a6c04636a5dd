#include "combat/HomingFireballAttack.h"

#include <vector>

#include "combat/Actor.h"
#include "combat/CombatSound.h"
#include "combat/Damage.h"
#include "combat/Range.h"
#include "combat/RoundUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace marimo {

void HomingFireballAttack::ReceiveDamageTo(marimo::Damage& damage, Actor* actor) {
    // The fireball's own record, whatever was passed: the target takes the full value.
    if (actor && Damage()) Damage()->ReceiveTo(actor);
}

int HomingFireballAttack::TickDamage() const {
    if (!Damage() || _damageCount < 1) return 0;
    return RoundUpToInt(static_cast<float>(Damage()->Value()) / static_cast<float>(_damageCount));
}

void HomingFireballAttack::Finally() {
    CombatSound::Play(_explosionSfx);

    // A count below 1 would divide by zero; such a fireball burns nothing.
    if (Damage() && _damageCount >= 1) {
        if (Range* blast = range.Get()) {
            const int tick = TickDamage();
            // A copy: a burn may touch objects whose actors leave the registry meanwhile.
            const std::vector<Actor*> actors = Actor::CurrentActiveInstances();
            std::vector<Ref<Actor>> inBlast;
            for (Actor* actor : actors)
                if (IsOpponent(*actor) && blast->IsInRange(*actor)) inBlast.emplace_back(actor);
            for (auto& ref : inBlast)
                if (Actor* actor = ref.Get()) actor->Burn(tick, _damageCount, _tickInterval);
        }
    }

    if (ParticleSystem* particle = _trailParticle.Get()) {
        particle->Stop();
        particle->transform().SetParent(nullptr, true);
    }
    if (_explosionParticlePrefab.IsSet())
        World::Current().Instantiate(_explosionParticlePrefab, nullptr, transform().Position());
}

}  // namespace marimo

/*
 * Runs an enemy from birth to death. Awake fills its health, scaled by the level, and starts
 * LifeCycle, which picks a destination at intervals; Update sets the walking speed each frame as a
 * product of factors. OnDied drops the item and adds the score. EnemyTimeStop halts the enemies
 * active at its start through one of those factors, MoveSpeedScale01, and restores it at End.
 */
#include "enemies/EnemyActor.h"

#include <cmath>

#include "combat/ActorBasicData.h"
#include "combat/EnumExtension.h"
#include "combat/GaugeValue.h"
#include "combat/RoundUp.h"
#include "economy/LevelManager.h"
#include "economy/ScoreManager.h"
#include "enemies/ItemDropper.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"

namespace marimo {

struct EnemyActorStatics {
    static void Reset() { EnemyActor::count_ = 0; }
};

static const ClassReset enemyActorReset([] { EnemyActorStatics::Reset(); });

// Applied in Awake, so a level gained later leaves the health of living enemies as it is.
float EnemyActor::EnemyHealthMultiplier() {
    LevelManager* level = LevelManager::Current();
    if (!level) return 1.0f;
    // A curve with no keys reads 0, which would kill every enemy at birth: treat it as no scaling.
    if (level->EnemyHealthIncreasePerLevel.Length() == 0) return 1.0f;
    return level->EnemyHealthIncreasePerLevel.Evaluate(static_cast<float>(level->Level0()));
}

void EnemyActor::Awake() {
    if (!health) health = GetComponent<GaugeValue>();
    GaugeValue* gauge = health.Get();
    if (!gauge) {
        Log::Error("Enemy '" + gameObject().Name() + "' has no health gauge");
    } else {
        // Subscribed before Initialize, so that a change raised there reaches the handler.
        gauge->OnChangedCurrent.Subscribe(*this, [this](int current, int maximum) { OnHealthChanged(current, maximum); });
        if (!basicData)
            Log::Error("Enemy '" + gameObject().Name() + "' has no basic data; its health stays empty");
        else
            gauge->Initialize(RoundUp(EnemyHealthMultiplier(), basicData->Hp()), 0);
    }

    agent_ = GetComponent<NavAgent>();
    if (agent_) {
        _originalSpeed = basicData ? basicData->MoveSpeed() : 0.0f;
        StartRoutine(LifeCycle());
    }
}

void EnemyActor::OnEnable() {
    Actor::OnEnable();
    // counted_ pairs the two steps: a repeated enable or disable moves the shared count just once.
    if (!counted_) {
        counted_ = true;
        ++count_;
    }
}

void EnemyActor::OnDisable() {
    Actor::OnDisable();
    if (counted_) {
        counted_ = false;
        --count_;
    }
}

Routine EnemyActor::LifeCycle() {
    while (true) {
        const marimo::Team opponents = EnumExtension::Inverse(team);
        const glm::vec3 self = transform().Position();
        // The first of the nearest in registry order, as a stable sort would give.
        float best = 0.0f;
        // best comes back as a squared distance. For a target 3 right and 4 up it is 25, so the
        // offset divided by 5 is (0.6, 0.8), and an _overMovingDistance of 2 aims (1.2, 1.6)
        // beyond the target.
        Actor* target = NearestOf(opponents, self, &best);
        if (target) {
            glm::vec3 dest = target->transform().Position();
            // Aim past the target so the walk does not stop short of it; at zero distance
            // there is no direction to go past in.
            if (_overMovingDistance > 0.0f && best > 0.0f) dest += (dest - self) / std::sqrt(best) * _overMovingDistance;
            if (NavAgent* agent = agent_.Get()) agent->SetDestination(glm::vec2(dest));
        }
        co_await Wait::Seconds(_lifeCycleUpdateInterval);
    }
}

void EnemyActor::Update() {
    NavAgent* agent = agent_.Get();
    if (!agent) return;
    const float distance = _distanceSource ? glm::length(_distanceSource->transform().LocalPosition()) : 0.0f;
    float speed = _originalSpeed;
    speed *= _moveSpeedMultiplierPerDistance.Evaluate(distance);
    speed *= stunBlendValue;
    // The factors multiply, so a single 0 stops the walk: 4 * 0.5 * 1 * 0 = 0 during a time stop.
    speed *= MoveSpeedScale01;
    // A curve may dip below 0 between keys; the agent takes no negative speed.
    agent->SetSpeed(std::isfinite(speed) && speed > 0.0f ? speed : 0.0f);
    // A sideways velocity of 0 gives 1, the unflipped side.
    Flip(agent->desiredVelocity().x < 0.0f ? -1.0f : 1.0f);
}

void EnemyActor::Flip(float flipSign) {
    if (GameObject* base = _flipBase.Get()) base->transform().SetLocalScale({flipSign, 1.0f, 1.0f});
}

void EnemyActor::OnDied() {
    Actor::OnDied();
    if (ItemDropper* dropper = itemDropper.Get()) dropper->Drop();
    if (ScoreManager* score = ScoreManager::Current())
        score->SetScore(score->Score() + SCORE_PER_KILL);
    else
        Log::Error("Enemy '" + gameObject().Name() + "' died with no score manager in the scene");
}

EnemyTimeStop EnemyTimeStop::Begin() {
    EnemyTimeStop stop;
    stop.state_ = std::make_shared<State>();
    for (Actor* actor : Actor::CurrentActiveInstances()) {
        auto* enemy = dynamic_cast<EnemyActor*>(actor);
        if (!enemy) continue;
        // Stops may overlap, so each enemy counts those that hold it: under two, the first End
        // leaves 1 and the enemy still halted, the second reaches 0 and frees it.
        ++enemy->timeStops_;
        enemy->MoveSpeedScale01 = 0.0f;
        stop.state_->halted.emplace_back(enemy);
    }
    return stop;
}

void EnemyTimeStop::End() {
    // A stop has no state until Begin gives it one, so this test must come before state_ is read.
    if (!Running()) return;
    state_->ended = true;
    for (const Ref<EnemyActor>& ref : state_->halted) {
        EnemyActor* enemy = ref.Get();
        // An enemy destroyed since Begin reads null and has nothing to restore.
        if (!enemy) continue;
        if (--enemy->timeStops_ == 0) enemy->MoveSpeedScale01 = 1.0f;
    }
    state_->halted.clear();
}

}  // namespace marimo

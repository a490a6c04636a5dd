/*
 * Runs a dropped item from its appearance to its end, either a claim that pays out or an expiry
 * that pays nothing. The start routine sets the look and holds the collider off for a while;
 * Update counts toward the self-claim and the end of life, and FixedUpdate pulls the item toward a
 * nearby player unit. The claimed and expired flags shut all of these paths, since the object
 * stays until the frame ends.
 */
#include "enemies/Item.h"

#include <glm/gtc/quaternion.hpp>

#include "combat/Actor.h"
#include "combat/FeedbackController.h"
#include "economy/GoldManager.h"
#include "economy/LevelManager.h"
#include "economy/ScoreManager.h"
#include "enemies/ItemClaimable.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

static const ClassReset autoPickupReset([] { Item::SetAutoPickup(false); });

void Item::Awake() {
    if (_sprites.empty()) Log::Error("Item '" + gameObject().Name() + "' has no sprites to choose from");
    if (!feedback) Log::Error("Item '" + gameObject().Name() + "' has no feedback");
}

void Item::Start() { StartRoutine(AppearRoutine()); }

Routine Item::AppearRoutine() {
    if (SpriteRenderer* renderer = _spriteRenderer.Get()) {
        if (!_sprites.empty())
            renderer->SetSprite(_sprites[Random::Range(0, static_cast<int>(_sprites.size()))]);
        // With a range of 15 the tilt falls between 75 and 105 degrees, as the offset of 90 is
        // added to the random part.
        const float degrees = Random::Range(-_randomRotationRange, _randomRotationRange) + TILT_OFFSET_DEGREES;
        renderer->transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    }
    // The disabled collider also holds back the pull, which FixedUpdate skips until it is enabled.
    // The reference is fetched again after the wait because the collider may be gone by then.
    if (Collider2D* c = collider.Get()) c->SetEnabled(false);
    co_await Wait::Seconds(claimPredelay);
    if (Collider2D* c = collider.Get()) c->SetEnabled(true);
}

void Item::Update() {
    if (claimed_ || expired_) return;
    if (autoPickup_) {
        timer += Time::DeltaTime();
        // The comparison is strict: in steps of 0.5 seconds the count passes 2.0 unclaimed and
        // claims at 2.5.
        if (timer > SELF_CLAIM_SECONDS) {
            Claim();
            return;
        }
    }
    if (!(_lifetime > 0.0f)) return;
    age_ += Time::DeltaTime();
    const float left = _lifetime - age_;
    if (left <= 0.0f) {
        expired_ = true;
        World::Current().Destroy(&gameObject());
        return;
    }
    // With a fade of 2 seconds, 1 second left gives alpha 0.5. A fade of 0 never enters this
    // block, because left is above 0 here, so the division is never by zero.
    if (SpriteRenderer* renderer = _spriteRenderer.Get(); renderer && left < _fadeDuration) {
        Color c = renderer->GetColor();
        c.a = left / _fadeDuration;
        renderer->SetColor(c);
    }
}

void Item::FixedUpdate() {
    if (claimed_ || expired_ || !(_pullRange > 0.0f) || !(_pullSpeed > 0.0f)) return;
    Collider2D* c = collider.Get();
    if (!c || !c->Enabled()) return;  // not claimable yet
    const glm::vec2 here(transform().Position());
    float best = 0.0f;
    // The search takes a squared radius, so a range of 3 is passed as 9. The check on best below
    // stops an item lying exactly on the unit from normalizing a zero vector.
    const Actor* nearest = Actor::NearestOnGround(Team::Player, here, _pullRange * _pullRange, &best);
    if (!nearest || best <= 0.0f) return;
    if (auto* body = GetComponent<Rigidbody2D>())
        body->SetVelocity(glm::normalize(glm::vec2(nearest->transform().Position()) - here) * _pullSpeed);
}

void Item::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().GetComponent<ItemClaimable>()) Claim();
}

void Item::Claim() {
    if (claimed_ || expired_) return;
    // Set before the managers and the feedback are called, so a claim arriving while they run
    // returns at once and pays nothing.
    claimed_ = true;
    if (GoldManager* gold = GoldManager::Current()) gold->SetGold(gold->Gold() + GOLD_PER_CLAIM);
    if (ScoreManager* score = ScoreManager::Current()) score->SetScore(score->Score() + SCORE_PER_CLAIM);
    if (LevelManager* level = LevelManager::Current()) level->GetGold();
    if (FeedbackController* f = feedback.Get()) f->Trigger();
    World::Current().Destroy(&gameObject());
}

}  // namespace marimo

#pragma once
// A gold item lying on the battlefield. On its first frame it shows a random look with a random
// tilt and switches its collider off for `claimPredelay` seconds; after that the first touch of
// a collider whose own object carries an ItemClaimable claims it. While automatic pickup is on
// (AutoPickup, which the automatic-pickup ability sets) it also counts game time and claims itself once more
// than SELF_CLAIM_SECONDS have been counted (the count keeps what it has while pickup is off).
//
// A claim adds 1 gold, 10 score and one level pickup (each skipped when its manager is absent),
// plays the feedback and removes the item at the end of the frame. An item is claimed once: a
// second claim before it is gone (two claimers in one step, a touch and the self-claim) does
// nothing.
//
// Coins nobody walks over do not pile up for ever: with a `_lifetime`, an item fades out over
// its last `_fadeDuration` seconds (game time) and then goes unclaimed, giving nothing. Once
// claimable, an item within `_pullRange` of a marimo drifts toward the nearest one at
// `_pullSpeed`, so coins dropped around a fighting squad are not left just out of its reach.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class Collider2D;
class FeedbackController;
class SpriteRenderer;
struct Sprite;

// An item kind's designer values (items.json), which its template gives the item whole.
struct ItemDef {
    float _randomRotationRange = 0.0f;  // degrees either way
    float claimPredelay = 0.0f;         // seconds of game time
    float _lifetime = 0.0f;             // seconds of game time; 0: stays until claimed
    float _fadeDuration = 0.0f;         // seconds at the end of the life it fades over
    float _pullRange = 0.0f;            // world units; 0: no pull
    float _pullSpeed = 0.0f;            // world units per second
};

class Item : public Component, public ItemDef {
public:
    using Def = ItemDef;

    static constexpr float TILT_OFFSET_DEGREES = 90.0f;
    static constexpr float SELF_CLAIM_SECONDS = 2.0f;
    static constexpr int GOLD_PER_CLAIM = 1;
    static constexpr int SCORE_PER_CLAIM = 10;

    // The automatic-pickup flag, read by every item each frame. Class-wide: the ability sets it,
    // start-up (and a fresh world) puts it back to false, a retry keeps it.
    static bool AutoPickup() { return autoPickup_; }
    static void SetAutoPickup(bool on) { autoPickup_ = on; }

    // Editor fields.
    std::vector<std::shared_ptr<Sprite>> _sprites;  // at least one
    Ref<SpriteRenderer> _spriteRenderer;            // on a child of the item
    Ref<Collider2D> collider;                       // the item's trigger, on the item's object
    Ref<FeedbackController> feedback;               // required

    void Claim();
    bool Claimed() const { return claimed_; }
    // Game seconds counted toward the self-claim.
    float Timer() const { return timer; }
    // Game seconds since it appeared.
    float Age() const { return age_; }
    bool Expired() const { return expired_; }

    Routine AppearRoutine();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    float timer = 0.0f;
    float age_ = 0.0f;
    bool claimed_ = false;
    bool expired_ = false;
    static inline bool autoPickup_ = false;
};

}  // namespace marimo

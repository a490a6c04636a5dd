/*
 * Makes the loot copies one at a time, drawing a fresh random offset and a fresh random push for
 * each.
 */
#include "enemies/ItemDropper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody2D.h"

namespace marimo {

void ItemDropper::Drop() {
    // A count of 0 or less passes even without a template: the loop then runs zero times and
    // nothing is logged.
    if (dropCount > 0 && !itemPrefab.IsSet()) {
        Log::Error("Item dropper on '" + gameObject().Name() + "' has no item template; nothing dropped");
        return;
    }
    const glm::vec3 origin = transform().Position();
    for (int i = 0; i < dropCount; ++i) {
        const glm::vec2 offset = Random::InsideUnitCircle() * DROP_RADIUS;
        GameObject& item = World::Current().Instantiate(itemPrefab, nullptr, origin + glm::vec3(offset, 0.0f));
        const glm::vec2 push = Random::InsideUnitCircle() * spreadForce;
        if (auto* body = item.GetComponent<Rigidbody2D>()) body->AddImpulse(push);
    }
}

}  // namespace marimo

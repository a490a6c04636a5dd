/*
 * Steers a point over the ground plane and lets a separate marker follow it. FixedUpdate adds the
 * joystick's step to the position and clamps the result, while Update closes part of the gap
 * between marker and cursor. Pointer placement goes through TranslateToScreen and is clamped
 * afterwards. The enabled cursor publishes itself in a static reference, and the finder taken in
 * Awake is what the two switching methods act on.
 */
#include "squad/PlayerCursor.h"

#include <algorithm>

#include "combat/EnemyFinder.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "presentation/CanvasSpaceHelper.h"
#include "squad/VirtualJoystick.h"

namespace marimo {

// PlayerCursor names this struct as a friend, which lets the reset callback below reach the
// private static current_.
struct PlayerCursorStatics {
    static void Reset() { PlayerCursor::current_.Reset(); }
};
static const ClassReset playerCursorReset([] { PlayerCursorStatics::Reset(); });

Plane PlayerCursor::Plane2D() {
    return Plane(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f));
}

void PlayerCursor::Awake() {
    enemyFinder = GetComponent<marimo::EnemyFinder>();
    if (!enemyFinder) Log::Error("PlayerCursor '" + gameObject().Name() + "' has no EnemyFinder");
}

void PlayerCursor::OnEnable() {
    current_ = this;
}

void PlayerCursor::OnDisable() {
    current_.Reset();
}

void PlayerCursor::Start() {
    // The marker moves on its own from now on, so it can lag behind.
    if (GameObject* marker = _cursorVisualizer.Get()) marker->transform().SetParent(nullptr, true);
}

glm::vec3 PlayerCursor::ApplyBound(glm::vec3 position) const {
    const glm::vec2 limit = boundHalfSize - boundOffset;
    position.x = std::clamp(position.x, -limit.x, limit.x);
    position.y = std::clamp(position.y, -limit.y, limit.y);
    position.z = 0.0f;
    return position;
}

void PlayerCursor::FixedUpdate() {
    const glm::vec2 step = VirtualJoystick::Axis() * cursorMoveSpeed * Time::DeltaTime();
    transform().SetPosition(ApplyBound(transform().Position() + glm::vec3(step, 0.0f)));
}

void PlayerCursor::Update() {
    GameObject* marker = _cursorVisualizer.Get();
    if (!marker) return;
    // The share of the remaining gap closed this frame: a factor of 10 and a frame of 0.02 s give
    // 0.2. The cap at 1 keeps a long frame from carrying the marker past the cursor.
    const float t = std::min(1.0f, _visualizerDampFactor * Time::DeltaTime());
    Transform& m = marker->transform();
    m.SetPosition(glm::mix(m.Position(), transform().Position(), t));
}

void PlayerCursor::TranslateToScreen(glm::vec2 screenPosition) {
    Camera* camera = Camera::Main();
    glm::vec3 world(0.0f);
    if (camera) {
        if (CanvasSpaceHelper* helper = canvasSpaceHelper.Get()) {
            world = helper->ToWorldSpaceInPlane(camera, screenPosition, Plane2D());
        } else {
            const Ray ray = camera->ScreenPointToRay(screenPosition);
            float enter = 0.0f;
            if (Plane2D().Raycast(ray, enter)) world = ray.GetPoint(enter);
        }
    }
    transform().SetPosition(world);
}

void PlayerCursor::MoveToMousePosition() {
    TranslateToScreen(Input::PointerPosition());
    // TranslateToScreen has already stored an unclamped position, so it is read back and clamped
    // here; that also covers the origin it falls back to.
    transform().SetPosition(ApplyBound(transform().Position()));
}

void PlayerCursor::EnemyFinderActive() {
    Log::Debug("EnemyFinderActive()");
    if (marimo::EnemyFinder* finder = enemyFinder.Get()) {
        finder->SetActiveFind(true);
        finder->ClearRecent();
    }
}

void PlayerCursor::EnemyFinderInactive() {
    Log::Debug("EnemyFinderInactive()");
    if (marimo::EnemyFinder* finder = enemyFinder.Get()) {
        finder->SetActiveFind(false);
        finder->ClearRecent();
    }
}

}  // namespace marimo

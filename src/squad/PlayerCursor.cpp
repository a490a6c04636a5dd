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
    position.x = std::clamp(position.x, boundCenter.x - limit.x, boundCenter.x + limit.x);
    position.y = std::clamp(position.y, boundCenter.y - limit.y, boundCenter.y + limit.y);
    position.z = 0.0f;
    return position;
}

glm::vec3 PlayerCursor::ApplyScreenBound(glm::vec3 from, glm::vec3 position) const {
    Camera* camera = Camera::Main();
    if (!camera) return position;
    const glm::vec4 r = camera->PixelRect();
    if (!(r.z > 0.0f && r.w > 0.0f)) return position;
    // The camera tilts about x only, so the margins' rectangle covers an axis-aligned rectangle
    // of the ground.
    const glm::vec2 a{r.x + r.z * screenMargin01.x, r.y + r.w * screenMargin01.y};
    const glm::vec2 b{r.x + r.z * (1.0f - screenMargin01.x), r.y + r.w * (1.0f - screenMargin01.z)};
    glm::vec3 corner[2];
    const glm::vec2 screen[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const Ray ray = camera->ScreenPointToRay(screen[i]);
        float enter = 0.0f;
        if (!Plane2D().Raycast(ray, enter)) return position;
        corner[i] = ray.GetPoint(enter);
    }
    const glm::vec2 lo = glm::min(glm::vec2(corner[0]), glm::vec2(corner[1]));
    const glm::vec2 hi = glm::max(glm::vec2(corner[0]), glm::vec2(corner[1]));
    // A step may not carry the cursor further out; one already out (the camera moved) is not
    // pulled back, so steering never jumps it.
    for (int i = 0; i < 2; ++i) {
        if (position[i] > hi[i] && position[i] > from[i]) position[i] = std::max(hi[i], from[i]);
        if (position[i] < lo[i] && position[i] < from[i]) position[i] = std::min(lo[i], from[i]);
    }
    return position;
}

void PlayerCursor::FixedUpdate() {
    const glm::vec2 step = VirtualJoystick::Axis() * cursorMoveSpeed * Time::DeltaTime();
    const glm::vec3 from = transform().Position();
    const glm::vec3 next = ApplyScreenBound(from, from + glm::vec3(step, 0.0f));
    transform().SetPosition(ApplyBound(next));
}

void PlayerCursor::Update() {
    GameObject* marker = _cursorVisualizer.Get();
    if (!marker) return;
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
    transform().SetPosition(ApplyBound(transform().Position()));
}

void PlayerCursor::EnemyFinderActive() {
    Log::Info("EnemyFinderActive()");
    if (marimo::EnemyFinder* finder = enemyFinder.Get()) {
        finder->SetActiveFind(true);
        finder->ClearRecent();
    }
}

void PlayerCursor::EnemyFinderInactive() {
    Log::Info("EnemyFinderInactive()");
    if (marimo::EnemyFinder* finder = enemyFinder.Get()) {
        finder->SetActiveFind(false);
        finder->ClearRecent();
    }
}

}  // namespace marimo

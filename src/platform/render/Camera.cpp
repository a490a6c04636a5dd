/*
 * Maps between world space and output pixels for an orthographic view, and keeps the list of
 * enabled cameras that Main and AllCameras read. Conversions start from PixelRect, which places
 * the normalised rect inside the game viewport. ScreenMatrix joins that rect with the transform
 * into one memoised matrix, used for world to screen. The way back is worked out separately from
 * the same rect and half sizes, so the two must change together.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"

namespace marimo {

namespace {
struct Entry {
    Ref<Camera> camera;
    uint64_t serial;
};
// Built on first use, so code that runs during static initialisation can reach the list in any
// order.
std::vector<Entry>& Registry() {
    static std::vector<Entry> list;
    return list;
}
uint64_t g_enableSerial = 0;
const ClassReset cameraRegistryReset([] {
    Registry().clear();
    g_enableSerial = 0;
});
}  // namespace

void Camera::OnEnable() {
    auto& list = Registry();
    // Drops this camera's old entry along with those whose reference is empty, so a camera is
    // listed once and enabling it again moves it to the end.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return !e.camera || e.camera.Get() == this; }),
               list.end());
    list.push_back({Ref<Camera>(this), ++g_enableSerial});
}

void Camera::OnDisable() {
    auto& list = Registry();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return !e.camera || e.camera.Get() == this; }),
               list.end());
}

Camera* Camera::Main() {
    // Depth plays no part here: the earliest entry that is still active wins.
    for (auto& e : Registry())
        if (Camera* c = e.camera.Get(); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (auto& e : Registry())
        if (Camera* c = e.camera.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    // Insertion keeps equal depths in enable order, as a stable sort would, without its buffer.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->Depth() < out[j - 1]->Depth(); --j) std::swap(out[j], out[j - 1]);
}

void Camera::SetOrthographicSize(float size) {
    // Negated so that NaN is refused too. The old size stays, which keeps zero out of the
    // divisions by it.
    if (!(size > 0.0f)) {
        Log::Error("Camera '" + gameObject().Name() + "': orthographic size must be above 0, got " + std::to_string(size));
        return;
    }
    orthographicSize_ = size;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(farPlane > nearPlane)) {
        Log::Error("Camera '" + gameObject().Name() + "': far clip plane must lie beyond the near one");
        return;
    }
    nearClip_ = nearPlane;
    farClip_ = farPlane;
}

void Camera::SetTilt(float degrees) {
    transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
}

float Camera::Tilt() const { return glm::degrees(glm::pitch(transform().LocalRotation())); }

glm::vec4 Camera::PixelRect() const {
    if (pinned_ && screenMemo_.valid) return screenMemo_.pixelRect;
    marimo::PixelRect vp = Screen::Viewport();
    float w = rect_.width * vp.w;
    float h = rect_.height * vp.h;
    float x = vp.x + rect_.x * vp.w;
    // The rect counts y up from the bottom, pixels count down from the top. In a viewport 1600
    // high starting at 0, y 0.5 and height 0.5 give (1 - 0.5 - 0.5) * 1600 = 0, the top half.
    float y = vp.y + (1.0f - rect_.y - rect_.height) * vp.h;
    return {x, y, w, h};
}

float Camera::Aspect() const {
    glm::vec4 r = PixelRect();
    // A rect without height falls back to 9:16 instead of dividing by zero.
    return r.w > 0.0f ? r.z / r.w : 9.0f / 16.0f;
}

float Camera::PixelsPerUnit() const { return PixelRect().w / (2.0f * orthographicSize_); }

glm::mat4 Camera::CameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    // Undoes CameraToWorldMatrix in reverse order: the translation first, then the rotation.
    return glm::mat4_cast(glm::inverse(t.Rotation())) * glm::translate(glm::mat4(1.0f), -t.Position());
}

glm::vec3 Camera::ViewForward() const { return transform().Rotation() * glm::vec3(0, 0, 1); }

glm::mat4 Camera::WorldToScreenMatrix() const { return ScreenMatrix(); }

const glm::mat4& Camera::ScreenMatrix() const {
    if (pinned_ && screenMemo_.valid) return screenMemo_.matrix;
    glm::vec4 r = PixelRect();
    const Transform& t = transform();
    const uint64_t placement = t.PlacementVersion();
    ScreenMatrixMemo& memo = screenMemo_;
    // The placement version stands in for comparing the transform itself; a change in any of the
    // three inputs rebuilds the matrix.
    if (memo.valid && memo.pixelRect == r && memo.orthographicSize == orthographicSize_ && memo.placement == placement)
        return memo.matrix;
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    float halfH = orthographicSize_;
    float halfW = orthographicSize_ * (r.w > 0.0f ? r.z / r.w : 9.0f / 16.0f);
    // view -> screen: sx = r.x + r.z/2 + v.x * r.z / (2 halfW), sy = r.y + r.w/2 - v.y * r.w / (2 halfH).
    glm::mat4 toScreen(1.0f);
    // For a 900 x 1600 rect at (0, 0) and size 5, halfW is 2.8125 and the scales are 160 and -160,
    // so view point (1, 1) lands on (450 + 160, 800 - 160) = (610, 640).
    toScreen[0][0] = r.z / (2.0f * halfW);
    toScreen[1][1] = -r.w / (2.0f * halfH);
    toScreen[3][0] = r.x + 0.5f * r.z;
    toScreen[3][1] = r.y + 0.5f * r.w;
    // toScreen leaves the third row alone, so z remains the view depth.
    const glm::mat4 view = glm::mat4_cast(glm::inverse(rotation)) * glm::translate(glm::mat4(1.0f), -position);
    memo = {true, r, orthographicSize_, placement, toScreen * view};
    return memo.matrix;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return glm::vec3(ScreenMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec4 r = PixelRect();
    float halfH = orthographicSize_;
    float halfW = orthographicSize_ * Aspect();
    // Inverts the x and y scaling of ScreenMatrix: in the same 900 x 1600 rect, x 610 gives (610 /
    // 900 - 0.5) * 5.625 = 1. An empty rect gives the view centre.
    float vx = r.z > 0.0f ? ((screen.x - r.x) / r.z - 0.5f) * 2.0f * halfW : 0.0f;
    float vy = r.w > 0.0f ? (0.5f - (screen.y - r.y) / r.w) * 2.0f * halfH : 0.0f;
    return glm::vec3(CameraToWorldMatrix() * glm::vec4(vx, vy, screen.z, 1.0f));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 s = WorldToScreenPoint(world);
    glm::vec4 r = PixelRect();
    return {r.z > 0 ? (s.x - r.x) / r.z : 0.0f, r.w > 0 ? (s.y - r.y) / r.w : 0.0f, s.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(glm::vec3(screen, nearClip_));
    ray.direction = glm::normalize(ViewForward());
    return ray;
}

}  // namespace marimo

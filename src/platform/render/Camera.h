#pragma once
// An orthographic world camera. Its view is its object's transform: it looks along the
// transform's forward (+z), with the transform's up as screen up; scale is ignored. A tilt is a
// rotation about x, so a camera at negative z tilted by a negative angle looks down over the
// ground plane z = 0 with larger y further away.
//
// The up axis follows from this: the camera looks along +z into the ground, so "up out of the
// ground" is -z. Height h above the ground is the world offset (0, 0, -h) (HeightOffset in
// Transform.h); tilted by -t degrees, the camera shows it h * sin(t) higher on the screen and
// draws it in front of the ground behind it. Designer values are positive heights.
//
// Screen points are output pixels, origin top-left, y down (the same space as Input), and the
// camera draws into its `rect` of the game screen (Screen::Viewport()).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Graphics.h"
#include "platform/render/Ray.h"

namespace marimo {

// A normalised rectangle of the game screen, origin bottom-left (0, 0, 1, 1 = whole screen).
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

class Camera : public Component {
public:
    // The first enabled camera (in the order they were enabled), or null.
    static Camera* Main();
    // Every enabled camera in draw order (lower depth first, then enable order).
    static std::vector<Camera*> AllCameras();
    // The same into `out` (cleared first), which keeps its storage from frame to frame.
    static void AllCameras(std::vector<Camera*>& out);

    float OrthographicSize() const { return orthographicSize_; }  // half height, world units
    void SetOrthographicSize(float size);
    const ViewportRect& Rect() const { return rect_; }
    void SetRect(const ViewportRect& rect) { rect_ = rect; }
    // Background filled into the camera's rect before it draws.
    const Color& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    float Depth() const { return depth_; }  // draw order among cameras
    void SetDepth(float depth) { depth_ = depth; }
    float NearClipPlane() const { return nearClip_; }
    float FarClipPlane() const { return farClip_; }
    void SetClipPlanes(float nearPlane, float farPlane);

    // Tilt about x in degrees: sets the object's local rotation to that rotation alone.
    void SetTilt(float degrees);
    float Tilt() const;

    // The camera's rect in output pixels (top-left origin) and its width / height.
    glm::vec4 PixelRect() const;  // x, y, w, h
    float Aspect() const;
    // Output pixels per world unit.
    float PixelsPerUnit() const;

    // World point -> (x, y) output pixels, z = depth in front of the camera (world units).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // (x, y) output pixels, z = depth in front of the camera -> world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // World point -> (0..1, 0..1) of the camera rect, origin top-left, z = depth.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The ray from the near plane through a screen point, along the view direction.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // The whole world -> screen mapping as one affine matrix (orthographic): columns give
    // (x, y) output pixels and z = depth. For drawing many points at once.
    glm::mat4 WorldToScreenMatrix() const;

    // World -> view (x right, y up, z forward) and back; no scale.
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 CameraToWorldMatrix() const;
    glm::vec3 ViewForward() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 5.0f;
    ViewportRect rect_;
    Color backgroundColor_{0.55f, 0.80f, 0.45f, 1.0f};
    float depth_ = 0.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;

    // The last world-to-screen matrix with what it was made from: sprites, gauges and markers
    // ask for it many times a frame while the camera stays put.
    struct ScreenMatrixMemo {
        bool valid = false;
        glm::vec4 pixelRect{0.0f};
        float orthographicSize = 0.0f;
        uint64_t placement = 0;  // the transform chain's PlacementVersion
        glm::mat4 matrix{1.0f};
    };
    mutable ScreenMatrixMemo screenMemo_;
    const glm::mat4& ScreenMatrix() const;  // the memo's matrix, brought up to date
    // Set by the render system while it draws through this camera, which stays put meanwhile:
    // the memo is used without looking at the transform again, for each of many sprites.
    friend class RenderSystem;
    bool pinned_ = false;
};

}  // namespace marimo

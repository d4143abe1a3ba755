/*
 * Derives a camera's pixel rectangle, view and projection matrices and culling input from its
 * settings, and keeps the shared list of enabled cameras. Sizes come from the target texture, or
 * from the display when there is none, and pass through pixelRect into the aspect and the
 * projection. TryGetCullingParameters validates the settings before it builds the matrices and
 * planes. OnEnable and OnDisable maintain the list that GetAllCameras filters and sorts by depth.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Culling.h"

namespace crisp::platform {
namespace {

int displayWidth = 1280, displayHeight = 720;
// The pointers are not owned: OnDisable takes a camera out, so it has to run before the camera is
// destroyed.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

int Display::width() { return displayWidth; }
int Display::height() { return displayHeight; }
void Display::SetSize(int width, int height) {
  displayWidth = std::max(width, 0);
  displayHeight = std::max(height, 0);
}

int Camera::targetWidth() const {
  if (RenderTexture* t = targetTexture.get()) return t->width();
  return Display::width();
}
int Camera::targetHeight() const {
  if (RenderTexture* t = targetTexture.get()) return t->height();
  return Display::height();
}

Rect Camera::pixelRect() const {
  const float w = float(targetWidth()), h = float(targetHeight());
  // Clamping the edges cuts off what lies outside the target instead of shifting it: x = -0.25
  // with width 0.5 leaves 0 to 0.25.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  // The size is the difference of rounded edges, so adjoining viewports neither overlap nor leave
  // a gap. On a 1281 pixel target, halves split at 0.5 get 641 and 640 pixels.
  return Rect(std::round(x0 * w), std::round(y0 * h), std::max(0.0f, std::round(x1 * w) - std::round(x0 * w)),
              std::max(0.0f, std::round(y1 * h) - std::round(y0 * h)));
}
int Camera::pixelWidth() const { return int(pixelRect().width); }
int Camera::pixelHeight() const { return int(pixelRect().height); }
float Camera::aspect() const {
  const Rect r = pixelRect();
  // An empty rectangle yields 1 to avoid dividing by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 LookAtView(Vector3 position, Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // When `up` is parallel to forward the cross product vanishes, so the z axis stands in for it;
  // if forward lies along z as well, the x axis is used.
  if (r.sqrMagnitude() < 1e-8f) r = Vector3::Cross(Vector3{0, 0, 1}, f).normalized();
  if (r.sqrMagnitude() < 1e-8f) r = Vector3{1, 0, 0};
  const Vector3 u = Vector3::Cross(f, r);
  // Rows: right, up, -forward (view space looks down -z).
  Matrix4x4 v = Matrix4x4::identity();
  // The last column moves the camera's own position to the origin.
  v.SetRow(0, {r.x, r.y, r.z, -Vector3::Dot(r, position)});
  v.SetRow(1, {u.x, u.y, u.z, -Vector3::Dot(u, position)});
  v.SetRow(2, {-f.x, -f.y, -f.z, Vector3::Dot(f, position)});
  v.SetRow(3, {0, 0, 0, 1});
  return v;
}

Matrix4x4 PerspectiveMatrix(float fovYDegrees, float aspect, float n, float f) {
  const float t = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 p = Matrix4x4::zero();
  p(0, 0) = t / aspect;
  p(1, 1) = t;
  // Maps view depth -n to -1 and -f to 1 after the divide by w. With n = 1 and f = 3 the terms are
  // -2 and -3: z = -3 gives 6 - 3 = 3, and w = 3 makes it 1.
  p(2, 2) = -(f + n) / (f - n);
  p(2, 3) = -2 * f * n / (f - n);
  p(3, 2) = -1;
  return p;
}

Matrix4x4 OrthographicMatrix(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 p = Matrix4x4::identity();
  p(0, 0) = 2 / (r - l);
  p(1, 1) = 2 / (t - b);
  p(2, 2) = -2 / (f - n);
  p(0, 3) = -(r + l) / (r - l);
  p(1, 3) = -(t + b) / (t - b);
  p(2, 3) = -(f + n) / (f - n);
  return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  return LookAtView(t->position(), t->rotation() * Vector3::forward(), t->rotation() * Vector3::up());
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    // orthographicSize is half the height: size 5 at aspect 2 shows 20 by 10 units.
    const float h = orthographicSize, w = h * aspect();
    return OrthographicMatrix(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return PerspectiveMatrix(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

bool Camera::TryGetCullingParameters(ScriptableCullingParameters& out) const {
  if (pixelWidth() <= 0 || pixelHeight() <= 0) return false;
  // The negated comparisons also reject NaN, which a plain `<=` test would let through.
  if (!(nearClipPlane > 0) || !(farClipPlane > nearClipPlane)) return false;
  if (!orthographic && !(fieldOfView > 0 && fieldOfView < 180)) return false;
  out = {};
  out.camera = this;
  out.view = worldToCameraMatrix();
  out.projection = projectionMatrix();
  // The view applies first, so the planes come out in world space.
  out.cullingPlanes = CalculateFrustumPlanes(out.projection * out.view);
  out.cullingMask = cullingMask;
  out.cameraPosition = transform()->position();
  out.shadowDistance = farClipPlane;
  return true;
}

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

// The sort compares with a strict `<`, so cameras of equal depth stay in the order they were
// enabled.
void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : Enabled())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it never allocates (this runs every frame).
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

int Camera::allCamerasCount() { return int(Enabled().size()); }

}  // namespace crisp::platform

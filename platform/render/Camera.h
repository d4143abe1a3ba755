// A camera: where the scene is seen from and how its picture is cleared and framed.
//
// Its pixel rectangle is `rect` (normalized viewport) of its target: the own RenderTexture when
// one is set, else the device's screen (Display). Views look down -z in view space and the
// projection is OpenGL's (clip depth -1..1). Enabled cameras on active objects are the ones
// drawn, ordered by `depth` (then by when they were enabled). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/WeakRef.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace crisp::platform {

struct ScriptableCullingParameters;

// The size of the device's screen (the default target). 0 x 0 means there is none.
struct Display {
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

class Camera : public MonoBehaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half height
  Rect rect{0, 0, 1, 1};
  float depth = 0;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // layers
  bool allowHDR = true;
  bool allowMSAA = true;
  WeakRef<RenderTexture> targetTexture;

  // Size of what it draws into, before `rect`.
  int targetWidth() const;
  int targetHeight() const;
  bool hasTarget() const { return targetWidth() > 0 && targetHeight() > 0; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // False when the camera cannot draw (no pixels, or near/far planes that make no frustum).
  bool TryGetCullingParameters(ScriptableCullingParameters& out) const;

  // Enabled cameras on active objects, by depth.
  static void GetAllCameras(std::vector<Camera*>& out);
  static int allCamerasCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A GL perspective projection (clip depth -1..1).
Matrix4x4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane);
Matrix4x4 OrthographicMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// View matrix of an eye at `position` looking along `forward` (view space looks down -z).
Matrix4x4 LookAtView(Vector3 position, Vector3 forward, Vector3 up);

}  // namespace crisp::platform

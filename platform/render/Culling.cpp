/*
 * Culls renderers and lights for one camera, then answers shadow questions about the lights that
 * remain. CullScene refills a CullingData with registry indices and copies of light values;
 * CullingResults is a thin handle to that data, and its shadow methods look lights up by their
 * index in visibleLights. Caster bounds are computed on demand and cached in the data, so even
 * const queries write to it. The three matrix builders check their input, make a view and a
 * projection, and derive the split's planes from the two.
 */
#include "platform/render/Culling.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Contract.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace crisp::platform {
namespace {

// States of the per-light caster bounds cache. CullScene resets them to unknown, and the first
// GetShadowCasterBounds call settles each light until the next cull.
enum : std::uint8_t { kCastersUnknown = 0, kCastersYes = 1, kCastersNo = 2 };

// Rejects a sphere only when it lies wholly behind one plane: with r = 2, a distance of -1.5 stays
// and -2.5 goes. Spheres just outside a frustum corner can still pass, which costs work but loses
// nothing visible.
bool SphereInFrustum(const FrustumPlanes& planes, Vector3 c, float r) {
  for (const Plane& p : planes)
    if (p.GetDistanceToPoint(c) < -r) return false;
  return true;
}

Vector3 Column3(const Matrix4x4& m, int c) { return {m(0, c), m(1, c), m(2, c)}; }

void FillSplitPlanes(const Matrix4x4& view, const Matrix4x4& projection, ShadowSplitData& split) {
  // The product maps world to clip space, so the planes come out in world space, ready to test
  // against world bounds.
  const FrustumPlanes planes = CalculateFrustumPlanes(projection * view);
  std::copy(planes.begin(), planes.end(), split.cullingPlanes.begin());
  split.cullingPlaneCount = 6;
}

float LightNearPlane(const VisibleLight& light) {
  const Light* l = light.light.get();
  // A light that is gone falls back to 0.2. The floor of 0.05 keeps the near plane off zero, where
  // a perspective projection breaks down.
  return std::max(l ? l->shadowNearPlane : 0.2f, 0.05f);
}

}  // namespace

void CullScene(const ScriptableCullingParameters& p, CullingData& out) {
  out.parameters = p;
  // The lens values are copied for the cascade fit later. With a null camera these fields keep
  // what they held before.
  if (const Camera* cam = p.camera) {
    out.cameraNear = cam->nearClipPlane;
    out.cameraFov = cam->fieldOfView;
    out.cameraAspect = cam->aspect();
    out.cameraOrthographic = cam->orthographic;
  }
  out.visibleRenderers.clear();
  const RendererRegistry& reg = RendererRegistry::Instance();
  const std::vector<Bounds>& bounds = reg.worldBounds();
  const int n = reg.count();
  for (int i = 0; i < n; ++i) {
    if ((reg.layerBit(i) & p.cullingMask) == 0) continue;
    if (TestPlanesAABB(p.cullingPlanes.data(), 6, bounds[size_t(i)])) out.visibleRenderers.push_back(i);
  }

  out.visibleLights.clear();
  out.lightIndexMap.clear();
  for (Light* light : Light::enabledLights()) {
    if (!light->isActiveAndEnabled()) continue;
    if (((1u << light->gameObject()->layer()) & p.cullingMask) == 0) continue;
    VisibleLight v;
    v.lightType = light->type;
    const Transform* t = light->transform();
    // Scale is left out on purpose: columns 2 and 3 then give a pure direction and position,
    // whatever the object's scale.
    v.localToWorldMatrix = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    v.finalColor = light->finalColor();
    v.range = light->range;
    v.spotAngle = light->spotAngle;
    v.light = light;
    // Directional lights have no place in space, so they skip the sphere test. A negative range
    // counts as zero.
    if (v.lightType != LightType::Directional && !SphereInFrustum(p.cullingPlanes, t->position(), std::max(v.range, 0.0f)))
      continue;
    // Must run before the push below, since the current size is the index this light is about to
    // get. A directional, a point and a spot light in that order give -1, 1, 2.
    out.lightIndexMap.push_back(v.lightType == LightType::Directional ? -1 : int(out.visibleLights.size()));
    out.visibleLights.push_back(v);
  }
  // Both arrays run parallel to visibleLights, so they are sized after the loop has finished.
  out.casterBounds.assign(out.visibleLights.size(), Bounds{});
  out.hasCasters.assign(out.visibleLights.size(), kCastersUnknown);
}

const std::vector<int>& CullingResults::visibleRenderers() const { return data_->visibleRenderers; }
const std::vector<VisibleLight>& CullingResults::visibleLights() const { return data_->visibleLights; }

void CullingResults::SetLightIndexMap(const std::vector<int>& map) {
  Expect(map.size() == data_->lightIndexMap.size(), "the light index map keeps one entry per visible light");
  data_->lightIndexMap = map;
}

bool CullingResults::GetShadowCasterBounds(int lightIndex, Bounds& out) const {
  if (!data_ || lightIndex < 0 || lightIndex >= int(data_->visibleLights.size())) return false;
  std::uint8_t& state = data_->hasCasters[size_t(lightIndex)];
  if (state == kCastersUnknown) {
    // A light that casts no shadows has no casters to draw.
    const Light* owner = data_->visibleLights[size_t(lightIndex)].light.get();
    // A light destroyed since the cull counts as casting nothing. This return leaves out untouched
    // while a repeated call overwrites it with the cached empty box, so use out only when the
    // result is true.
    if (!owner || owner->shadows == LightShadows::None) {
      state = kCastersNo;
      return false;
    }
    // Worked out on first request: most lights never cast shadows.
    const VisibleLight& light = data_->visibleLights[size_t(lightIndex)];
    const Vector3 lightPos = Column3(light.localToWorldMatrix, 3);
    // A directional light has no range, so its casters are sought within the shadow distance of
    // the camera; other lights search their range around themselves.
    const float reach = light.lightType == LightType::Directional ? data_->parameters.shadowDistance : light.range;
    const Vector3 centre = light.lightType == LightType::Directional ? data_->parameters.cameraPosition : lightPos;
    const RendererRegistry& reg = RendererRegistry::Instance();
    bool any = false;
    Bounds all;
    for (int i = 0; i < reg.count(); ++i) {
      if (!reg.renderer(i)->castShadows) continue;
      const Bounds& b = reg.bounds(i);
      if (b.SqrDistance(centre) > reach * reach) continue;
      if (any) {
        all.Encapsulate(b);
      } else {
        // The first hit replaces the box, because growing the default one would keep whatever that
        // already covers.
        all = b;
        any = true;
      }
    }
    data_->casterBounds[size_t(lightIndex)] = all;
    state = any ? kCastersYes : kCastersNo;
  }
  out = data_->casterBounds[size_t(lightIndex)];
  return state == kCastersYes;
}

// Needs count from 1 to 4 and i below count, as edges holds five entries. With near 0.3, distance
// 100, count 4 and ratios 0.1, 0.25, 0.5, the edges are 0.3, 10, 25, 50, 100, so cascade 1 runs
// from 10 to 25. A ratio below its predecessor is raised to it, leaving an empty cascade.
void CascadeRange(float nearPlane, float shadowDistance, int i, int count, Vector3 ratios, float& start, float& end) {
  // Cumulative fractions of the shadow distance, forced to grow so that cascades never overlap
  // backwards; the last cascade always ends at the distance.
  float edges[5];
  edges[0] = nearPlane;
  float previous = 0;
  for (int k = 1; k < count; ++k) {
    const float r = std::clamp(ratios[k - 1], previous, 1.0f);
    previous = r;
    edges[k] = std::max(nearPlane, r * shadowDistance);
  }
  edges[count] = std::max(nearPlane, shadowDistance);
  start = edges[i];
  end = edges[i + 1];
}

bool CullingResults::ComputeDirectionalShadowMatricesAndCullingPrimitives(int lightIndex, int splitIndex,
                                                                          int splitCount, Vector3 ratios,
                                                                          int resolution, float nearPlaneOffset,
                                                                          Matrix4x4& view, Matrix4x4& projection,
                                                                          ShadowSplitData& split) const {
  if (!data_ || lightIndex < 0 || lightIndex >= int(data_->visibleLights.size())) return false;
  // Three ratios can separate at most four cascades, and resolution is a divisor further down.
  if (splitCount < 1 || splitCount > 4 || splitIndex < 0 || splitIndex >= splitCount || resolution < 1) return false;
  const VisibleLight& light = data_->visibleLights[size_t(lightIndex)];
  const Vector3 f = Column3(light.localToWorldMatrix, 2).normalized();

  // The camera's frame from its view matrix (rows: right, up, back).
  const Matrix4x4& cv = data_->parameters.view;
  const Vector3 right{cv(0, 0), cv(0, 1), cv(0, 2)}, up{cv(1, 0), cv(1, 1), cv(1, 2)};
  const Vector3 forward = -Vector3{cv(2, 0), cv(2, 1), cv(2, 2)};
  const Vector3 eye = data_->parameters.cameraPosition;

  float s = 0, e = 0;
  CascadeRange(data_->cameraNear, data_->parameters.shadowDistance, splitIndex, splitCount, ratios, s, e);
  const float tanHalf = std::tan(data_->cameraFov * Mathf::Deg2Rad * 0.5f);
  Vector3 corners[8];
  int k = 0;
  for (float d : {s, e}) {
    // An orthographic view is equally tall at every depth. Its size is read from the camera
    // itself, not from the culled copy, so the camera must still exist.
    const float hh = data_->cameraOrthographic ? data_->parameters.camera->orthographicSize : d * tanHalf;
    const float hw = hh * data_->cameraAspect;
    for (int sy : {-1, 1})
      for (int sx : {-1, 1}) corners[k++] = eye + forward * d + right * (hw * float(sx)) + up * (hh * float(sy));
  }
  Vector3 centre;
  for (const Vector3& c : corners) centre += c;
  centre = centre / 8.0f;
  // A sphere is fitted instead of a box because its radius does not change as the camera turns,
  // which keeps the texel size steady for the snapping below.
  float radius = 0;
  for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
  radius = std::max(radius, 0.01f);

  // Snap the centre to whole shadow texels in light space so the map does not shimmer as the
  // camera moves.
  const Matrix4x4 basis = LookAtView(Vector3::zero(), f, std::fabs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3::up());
  const float texel = 2 * radius / float(resolution);
  Vector3 ls = basis.MultiplyPoint3x4(centre);
  // With radius 10 and resolution 1024 a texel is about 0.0195, and x = 3.1 snaps down to texel
  // 158, about 3.086. z is left alone, as moving along the light does not shift texels.
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  centre = basis.inverse().MultiplyPoint3x4(ls);

  // Pull the eye back far enough to see every caster between the light and the cascade.
  float pull = radius;
  Bounds casters;
  if (GetShadowCasterBounds(lightIndex, casters)) {
    const Vector3 lo = casters.min(), hi = casters.max();
    for (int c = 0; c < 8; ++c) {
      // Bits 0, 1 and 2 of c choose the high side on x, y and z: c = 5 is high x, low y, high z.
      const Vector3 p{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
      // Measures how far the corner lies from the centre towards the light; corners on the far
      // side come out negative and change nothing.
      pull = std::max(pull, Vector3::Dot(centre - p, f));
    }
  }
  pull += std::max(nearPlaneOffset, 0.0f);
  view = LookAtView(centre - f * pull, f, std::fabs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3::up());
  // The width of 2 * radius must match the one used for texel, or the snapping no longer lines up.
  // For radius 10, a farthest caster corner at 35 and an offset of 2, pull is 37 and the far plane
  // 47, just past the sphere.
  projection = OrthographicMatrix(-radius, radius, -radius, radius, 0.0f, pull + radius);
  split.cullingSphere = {centre.x, centre.y, centre.z, radius};
  FillSplitPlanes(view, projection, split);
  return true;
}

bool CullingResults::ComputeSpotShadowMatricesAndCullingPrimitives(int lightIndex, Matrix4x4& view,
                                                                   Matrix4x4& projection, ShadowSplitData& split) const {
  if (!data_ || lightIndex < 0 || lightIndex >= int(data_->visibleLights.size())) return false;
  const VisibleLight& light = data_->visibleLights[size_t(lightIndex)];
  // Written as a negation so that a NaN range is refused too.
  if (light.lightType != LightType::Spot || !(light.range > 0)) return false;
  const Vector3 pos = Column3(light.localToWorldMatrix, 3), f = Column3(light.localToWorldMatrix, 2).normalized();
  // Capping at half the range keeps near below far for tiny lights: range 0.08 gives 0.04.
  const float nearPlane = std::min(LightNearPlane(light), light.range * 0.5f);
  view = LookAtView(pos, f, std::fabs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3::up());
  // The light's angle is the full cone, which is what the projection takes. The clamp keeps its
  // tangent finite and above zero.
  projection = PerspectiveMatrix(std::clamp(light.spotAngle, 1.0f, 179.0f), 1.0f, nearPlane, light.range);
  split.cullingSphere = {pos.x, pos.y, pos.z, light.range};
  FillSplitPlanes(view, projection, split);
  return true;
}

bool CullingResults::ComputePointShadowMatricesAndCullingPrimitives(int lightIndex, CubemapFace face, float fovBias,
                                                                    Matrix4x4& view, Matrix4x4& projection,
                                                                    ShadowSplitData& split) const {
  if (!data_ || lightIndex < 0 || lightIndex >= int(data_->visibleLights.size())) return false;
  const VisibleLight& light = data_->visibleLights[size_t(lightIndex)];
  if (light.lightType != LightType::Point || !(light.range > 0)) return false;
  // Both tables are indexed by CubemapFace and follow the cube map face orientation; changing an
  // up vector alone would turn that face's image.
  static const Vector3 forwards[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  static const Vector3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
  const int f = int(face);
  if (f < 0 || f > 5) return false;
  const Vector3 pos = Column3(light.localToWorldMatrix, 3);
  const float nearPlane = std::min(LightNearPlane(light), light.range * 0.5f);
  view = LookAtView(pos, forwards[f], ups[f]);
  // At 90 degrees the six faces meet exactly; a positive fovBias widens them so that neighbours
  // overlap at the seams.
  projection = PerspectiveMatrix(90.0f + fovBias, 1.0f, nearPlane, light.range);
  split.cullingSphere = {pos.x, pos.y, pos.z, light.range};
  FillSplitPlanes(view, projection, split);
  return true;
}

}  // namespace crisp::platform

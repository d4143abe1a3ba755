/*
 * Records a frame as a list of commands with side pools for vectors, matrices and draw items, and
 * hands them over together at Submit. Commands refer to pool entries by offset, not by pointer, so
 * the pools can grow while recording. Renderer and shadow draws are resolved when recorded: they
 * filter the registry's arrays, choose shader passes and append draw items. Submit then empties
 * the lists and frees the culling slots for reuse, so culling results must not be used after it.
 */
#include "platform/render/ScriptableRenderContext.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {
namespace {

const ShaderTagId& DefaultUnlitTag() {
  static const ShaderTagId tag("SRPDefaultUnlit");
  return tag;
}
const ShaderTagId& ShadowCasterTag() {
  static const ShaderTagId tag("ShadowCaster");
  return tag;
}

// The first drawing-settings tag that the shader has a pass for; a pass without a "LightMode"
// counts as "SRPDefaultUnlit".
int FindPass(const Shader& shader, const DrawingSettings& drawing) {
  const int defaultUnlit = DefaultUnlitTag().id;
  // Tags are the outer loop, so an earlier tag wins even if a later one matches an earlier pass.
  // An id of 0 ends the list.
  for (const ShaderTagId& tag : drawing.passNames) {
    if (tag.id == 0) break;
    for (int p = 0; p < shader.passCount(); ++p) {
      const int mode = shader.pass(p).lightModeId;
      if (mode == tag.id || (mode == 0 && tag.id == defaultUnlit)) return p;
    }
  }
  return -1;
}

// Positive floats order like their bit patterns; the top 20 bits are a fine enough distance.
std::uint32_t QuantizedDistance(float sqrDistance) {
  // Negative input is clamped, because its sign bit would make it sort as the farthest. 1.0 has
  // the bits 0x3F800000 and gives 0x3F800; 1.0001 gives the same value, so nearly equal distances
  // tie and later key bits decide.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(std::max(sqrDistance, 0.0f));
  return bits >> 12;
}

// Packs the criteria into one number, most important first: sorting layer in bits 61-63, queue in
// 48-60, sorting order in 32-47, distance in 12-31 and material in 0-11. Criteria that are not set
// leave their bits zero. Layer 0, queue 2000 and order 0 give a key starting 0x87D08000. The
// clamps keep a value from spilling into its neighbour's bits; layer ids below -4 or above 3 share
// the end values.
std::uint64_t SortKey(const SortingSettings& s, const RendererRegistry::DrawState& r, const Material& m, int queue,
                      float sqrDistance, int index) {
  const SortingCriteria c = s.criteria;
  // With no criteria the registry index is the key, which keeps registry order.
  if (c == SortingCriteria::None) return std::uint64_t(index);
  std::uint64_t key = 0;
  if (HasCriteria(c, SortingCriteria::SortingLayer)) key |= std::uint64_t(std::clamp(r.sortingLayerID + 4, 0, 7)) << 61;
  if (HasCriteria(c, SortingCriteria::RenderQueue)) key |= std::uint64_t(std::clamp(queue, 0, 8191)) << 48;
  if (HasCriteria(c, SortingCriteria::CanvasOrder)) key |= std::uint64_t(std::clamp(r.sortingOrder + 32768, 0, 65535)) << 32;
  std::uint32_t d = QuantizedDistance(sqrDistance);
  // Flips the 20-bit distance so that far objects get small keys: 0x3F800 becomes 0xC07FF.
  if (HasCriteria(c, SortingCriteria::BackToFront)) d = 0xFFFFFu - d;
  if (HasCriteria(c, SortingCriteria::BackToFront) || HasCriteria(c, SortingCriteria::QuantizedFrontToBack))
    key |= std::uint64_t(d & 0xFFFFFu) << 12;
  // Brings draws with one material together. Only 12 bits of the id fit, so ids 4096 apart look
  // the same; that affects grouping only.
  if (HasCriteria(c, SortingCriteria::OptimizeStateChanges)) key |= std::uint64_t(m.GetInstanceID()) & 0xFFFu;
  return key;
}

void ReportMissingMaterial(const Renderer& r) {
  static std::unordered_set<std::int64_t> reported;
  // The insert succeeds only the first time for an instance id, so a renderer is logged once and
  // not every frame.
  if (reported.insert(r.GetInstanceID()).second)
    Debug::LogError("Renderer " + r.gameObject()->name() + " has no material (or its shader is missing); it is drawn with the error material");
}

}  // namespace

Material* ErrorMaterial() {
  static Material* material = [] {
    auto* m = new Material(Shader::Find("Hidden/InternalErrorShader"));  // process lifetime
    m->SetHideFlags(HideFlags::HideAndDontSave);
    return m;
  }();
  return material;
}

ScriptableRenderContext::ScriptableRenderContext(RenderBackend* backend) : backend_(backend) {}
ScriptableRenderContext::~ScriptableRenderContext() = default;

RenderCommand& ScriptableRenderContext::Add(CommandKind kind) {
  RenderCommand& c = commands_.emplace_back();
  c.kind = kind;
  return c;
}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  // Array commands hold offsets into the buffer's own pool and must be shifted after the copy. If
  // the context already holds 10 vectors, offset 2 becomes 12. The bases are therefore read before
  // the pools grow.
  const size_t vectorBase = vectors_.size(), matrixBase = matrices_.size();
  vectors_.insert(vectors_.end(), buffer.vectorPool().begin(), buffer.vectorPool().end());
  matrices_.insert(matrices_.end(), buffer.matrixPool().begin(), buffer.matrixPool().end());
  for (const RenderCommand& c : buffer.commands()) {
    RenderCommand& copy = commands_.emplace_back(c);
    if (c.kind == CommandKind::SetGlobalVectorArray) copy.offset += vectorBase;
    if (c.kind == CommandKind::SetGlobalMatrixArray) copy.offset += matrixBase;
  }
}

void ScriptableRenderContext::SetupCameraProperties(const Camera& camera, bool) {
  // Each Add may grow the command list, so no reference to a command outlives the next Add.
  const Matrix4x4 view = camera.worldToCameraMatrix();
  const Matrix4x4 projection = camera.projectionMatrix();
  RenderCommand& c = Add(CommandKind::SetupCamera);
  // Kept as a pointer, so the camera must live until Submit.
  c.camera = &camera;
  c.m0 = view;
  c.m1 = projection;
  RenderCommand& vp = Add(CommandKind::SetViewProjection);
  vp.m0 = view;
  vp.m1 = projection;
  static const int cameraPositionId = ShaderIds::PropertyToID("_WorldSpaceCameraPos");
  RenderCommand& pos = Add(CommandKind::SetGlobalVector);
  pos.id = cameraPositionId;
  pos.vector = Vector4(camera.transform()->position(), 1);
}

CullingResults ScriptableRenderContext::Cull(const ScriptableCullingParameters& parameters) {
  // Slots from earlier frames are reused and a new one is made only when all are taken. Each slot
  // is allocated on its own, so growing the list does not move data that earlier results point to.
  if (cullingUsed_ == culling_.size()) culling_.push_back(std::make_unique<CullingData>());
  CullingData* data = culling_[cullingUsed_++].get();
  CullScene(parameters, *data);
  return CullingResults(data);
}

void ScriptableRenderContext::DrawRenderers(CullingResults results, const DrawingSettings& drawing,
                                            const FilteringSettings& filtering) {
  if (!results.valid()) return;
  const RendererRegistry& reg = RendererRegistry::Instance();
  const size_t first = drawItems_.size();
  const Vector3 eye = drawing.sortingSettings.cameraPosition;
  // Neighbouring renderers mostly share a material: its queue and pass are looked up once.
  const Material* lastMaterial = nullptr;
  int lastQueue = 0, lastPass = -1;
  // These are registry indices, so renderers must not be enabled or disabled between Cull and this
  // call.
  for (int index : results.visibleRenderers()) {
    if ((reg.layerBit(index) & filtering.layerMask) == 0) continue;
    const RendererRegistry::DrawState& r = reg.drawState(index);
    if ((r.renderingLayerMask & filtering.renderingLayerMask) == 0) continue;
    const Mesh* mesh = reg.mesh(index);
    if (!mesh) continue;
    // Sub-mesh i draws with material i; sub-meshes past the materials are not drawn.
    const int subMeshes = mesh->subMeshCount();
    for (int subMesh = 0; subMesh < subMeshes; ++subMesh) {
      const Material* material = r.material;
      if (subMesh > 0) {
        const std::vector<Material*>& materials = reg.renderer(index)->sharedMaterials;
        if (size_t(subMesh) >= materials.size()) break;
        material = materials[size_t(subMesh)];
      }
      if (!material || !material->shader()) {
        ReportMissingMaterial(*reg.renderer(index));
        // The error material still has to pass the queue and pass tests below, like any other.
        material = ErrorMaterial();
      }
      // The cached pass is valid only within this call, since it depends on the tags in `drawing`.
      if (material != lastMaterial) {
        lastMaterial = material;
        lastQueue = material->effectiveRenderQueue();
        lastPass = FindPass(*material->shader(), drawing);
      }
      const int queue = lastQueue;
      if (!filtering.renderQueueRange.Contains(queue)) continue;
      const int pass = lastPass;
      if (pass < 0) continue;
      DrawItem& item = drawItems_.emplace_back();
      item.rendererIndex = index;
      item.mesh = mesh;
      item.subMesh = subMesh;
      // The renderer's own material has already decided whether it is drawn and in which queue it
      // sorts; the override replaces only the material and pass used for drawing.
      if (drawing.overrideMaterial) {
        item.material = drawing.overrideMaterial;
        item.pass = drawing.overrideMaterialPassIndex;
      } else {
        item.material = material;
        item.pass = pass;
      }
      // Measured to the centre of the renderer's bounds, so its sub-meshes all get the same
      // distance.
      const float sqrDistance = (reg.bounds(index).center - eye).sqrMagnitude();
      item.sortKey = SortKey(drawing.sortingSettings, r, *item.material, queue, sqrDistance, index);
    }
  }
  // Sorts only the items added by this call; earlier commands refer to the items before `first` by
  // offset. Items with equal keys have no guaranteed order.
  std::sort(drawItems_.begin() + std::ptrdiff_t(first), drawItems_.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
  RenderCommand& c = Add(CommandKind::DrawRenderers);
  c.offset = first;
  c.count = int(drawItems_.size() - first);
}

void ScriptableRenderContext::DrawShadows(const ShadowDrawingSettings& settings) {
  if (!settings.cullingResults.valid()) return;
  const RendererRegistry& reg = RendererRegistry::Instance();
  const ShadowSplitData& split = settings.splitData;
  const size_t first = drawItems_.size();
  // Walks the whole registry rather than the visible list, because an object outside the view can
  // still cast a shadow into it. The culling results are only checked for validity.
  for (int i = 0; i < reg.count(); ++i) {
    const Renderer* r = reg.renderer(i);
    if (!r->castShadows) continue;
    const Mesh* mesh = reg.mesh(i);
    const Material* material = r->sharedMaterial();
    if (!mesh || !material || !material->shader()) continue;
    const int pass = material->shader()->FindPassByLightMode(ShadowCasterTag().name());
    if (pass < 0) continue;
    // A split without planes skips this test, so every remaining caster is drawn.
    if (split.cullingPlaneCount > 0 && !TestPlanesAABB(split.cullingPlanes.data(), split.cullingPlaneCount, reg.bounds(i)))
      continue;
    // Every sub-mesh casts, through the first material's caster pass.
    for (int subMesh = 0; subMesh < mesh->subMeshCount(); ++subMesh) {
      DrawItem& item = drawItems_.emplace_back();
      item.rendererIndex = i;
      item.mesh = mesh;
      item.subMesh = subMesh;
      item.material = material;
      item.pass = pass;
    }
  }
  RenderCommand& c = Add(CommandKind::DrawShadows);
  c.offset = first;
  c.count = int(drawItems_.size() - first);
}

void ScriptableRenderContext::DrawSkybox(const Camera& camera) { Add(CommandKind::DrawSkybox).camera = &camera; }

void ScriptableRenderContext::Submit() {
  // Counts submits with and without a device.
  ++submits_;
  if (backend_) {
    backend_->Execute(RenderFrame{commands_, vectors_, matrices_, drawItems_});
  } else {
    // No device: keep the global state the commands describe, as a device would.
    RenderBackend stateOnly;
    stateOnly.Execute(RenderFrame{commands_, vectors_, matrices_, drawItems_});
  }
  commands_.clear();
  vectors_.clear();
  matrices_.clear();
  drawItems_.clear();
  // Only the counter is rewound. The culling data stays allocated, and the next Cull fills the
  // first slot again.
  cullingUsed_ = 0;
}

}  // namespace crisp::platform

/*
 * Turns the device calls of a frame into lines of text, so that tests can compare what was drawn
 * without looking at pixels. The handlers append to events in the order of the calls; target
 * switches also add to loadActions and procedural draws to blendAtDraw. Procedural draws look up
 * their source texture and blend factors in the shader globals at the moment of the call, so the
 * lines show the state as it stood then. Nothing here empties the lists: a test that wants a
 * single frame clears events first, and clearing it leaves the other two lists as they were.
 */
#include "RecordingBackend.h"

#include <fmt/format.h>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"

namespace crisp::testing {

using namespace platform;

namespace {
const char* FormatName(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::Depth: return "Depth";
    case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
    case RenderTextureFormat::Shadowmap: return "Shadowmap";
    case RenderTextureFormat::Default: return "Default";
    case RenderTextureFormat::DefaultHDR: return "DefaultHDR";
  }
  return "?";
}
}  // namespace

std::string NameOf(RenderTargetIdentifier id) {
  switch (id.kind) {
    case RenderTargetIdentifier::Kind::CameraTarget: return "camera";
    case RenderTargetIdentifier::Kind::Temporary: return ShaderIds::NameOf(id.id);
    // An identifier of kind Texture may hold a null pointer; "null" keeps that apart from "none",
    // which stands for no target at all.
    case RenderTargetIdentifier::Kind::Texture: return id.texture ? id.texture->name() : "null";
    case RenderTargetIdentifier::Kind::None: return "none";
  }
  return "?";
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test; an
// empty prefix returns every event.
std::vector<std::string> RecordingBackend::EventsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

void RecordingBackend::OnSetRenderTarget(const RenderCommand& c) {
  std::string e = "target " + NameOf(c.color);
  if (c.flag2) e += " " + NameOf(c.depth);
  // The text knows only two outcomes, so anything but Load reads "dontcare"; loadActions keeps the
  // exact value.
  e += c.colorLoad == RenderBufferLoadAction::Load ? " load" : " dontcare";
  events.push_back(e);
  loadActions.push_back(c.colorLoad);
}

void RecordingBackend::OnSetViewport(Rect r) {
  events.push_back(fmt::format("viewport {} {} {} {}", r.x, r.y, r.width, r.height));
}

void RecordingBackend::OnClear(bool depth, bool color, Vector4, float) {
  events.push_back(fmt::format("clear d{} c{}", depth ? 1 : 0, color ? 1 : 0));
}

void RecordingBackend::OnAllocateTemporary(const TemporaryTexture& t) {
  const auto& d = t.descriptor;
  events.push_back(fmt::format("alloc {} {}x{} d{} {} {} s{}", ShaderIds::NameOf(t.id), d.width, d.height,
                               d.depthBufferBits, FormatName(d.format),
                               d.filterMode == FilterMode::Point ? "point" : "bilinear", d.msaaSamples));
}

void RecordingBackend::OnReleaseTemporary(const TemporaryTexture& t) {
  events.push_back("release " + ShaderIds::NameOf(t.id));
}

int RecordingBackend::OnDrawItems(std::span<const DrawItem> items, bool shadows) {
  // One event covers the whole batch: five items give "draw 5", or "draw 5 shadows" in a shadow
  // pass.
  events.push_back(fmt::format("draw {}{}", items.size(), shadows ? " shadows" : ""));
  return int(items.size());
}

int RecordingBackend::OnDrawProcedural(const RenderCommand& c) {
  const RenderTargetIdentifier* src = ShaderGlobals::Instance().FindTexture(ShaderIds::PropertyToID("_SourceTexture"));
  const std::string shader = c.material && c.material->shader() ? c.material->shader()->name() : "none";
  events.push_back(fmt::format("procedural {} {} src={}", shader, c.pass, src ? NameOf(*src) : "none"));
  float s = -1, d = -1;
  ShaderGlobals::Instance().TryGetFloat(ShaderIds::PropertyToID("_CameraSrcBlend"), s);
  ShaderGlobals::Instance().TryGetFloat(ShaderIds::PropertyToID("_CameraDstBlend"), d);
  blendAtDraw.emplace_back(s, d);
  return 1;
}

int RecordingBackend::OnDrawSkybox(const Camera&) {
  events.push_back("skybox");
  return 1;
}

void RecordingBackend::OnCopyTexture(RenderTargetIdentifier from, RenderTargetIdentifier to) {
  events.push_back("copy " + NameOf(from) + " " + NameOf(to));
}

}  // namespace crisp::testing

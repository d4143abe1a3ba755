// A device that draws nothing and writes down what it was asked to do, one line per event:
//   "alloc <name> <w>x<h> d<bits> <format> <filter> s<samples>", "release <name>",
//   "target <colour> [<depth>] load|dontcare", "viewport x y w h", "clear d c",
//   "procedural <shader> <pass> src=<_SourceTexture>", "copy <from> <to>", "draw <n> [shadows]",
//   "skybox", "camera".
// Names are the property names of temporaries ("camera" for the camera's own target).
#pragma once

#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace crisp::testing {

class RecordingBackend : public platform::RenderBackend {
 public:
  std::vector<std::string> events;
  // The global floats "_CameraSrcBlend" / "_CameraDstBlend" at each procedural draw.
  std::vector<std::pair<float, float>> blendAtDraw;
  std::vector<platform::RenderBufferLoadAction> loadActions;

  std::vector<std::string> EventsStartingWith(const std::string& prefix) const;

 protected:
  void OnSetupCamera(const platform::Camera&) override { events.push_back("camera"); }
  void OnSetRenderTarget(const platform::RenderCommand& c) override;
  void OnSetViewport(platform::Rect r) override;
  void OnClear(bool depth, bool color, platform::Vector4, float) override;
  void OnAllocateTemporary(const platform::TemporaryTexture& t) override;
  void OnReleaseTemporary(const platform::TemporaryTexture& t) override;
  int OnDrawItems(std::span<const platform::DrawItem> items, bool shadows) override;
  int OnDrawProcedural(const platform::RenderCommand& c) override;
  int OnDrawSkybox(const platform::Camera&) override;
  void OnCopyTexture(platform::RenderTargetIdentifier from, platform::RenderTargetIdentifier to) override;
};

std::string NameOf(platform::RenderTargetIdentifier id);

}  // namespace crisp::testing

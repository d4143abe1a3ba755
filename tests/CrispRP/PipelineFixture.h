// A live engine drawing through the pipeline on the headless device: small scenes are built in
// code, a frame is stepped, and the screen is read back for comparison with reference pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/CrispRenderer.h"
#include "common/EngineFixture.h"
#include "platform/image/Image.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "RecordingBackend.h"

namespace crisp::testing {

class PipelineFixture : public ::testing::Test {
 protected:
  // Structural tests draw on the recording device; image tests on the headless GL device.
  virtual bool UsesGpu() const { return true; }
  void SetUp() override;
  void TearDown() override;

  platform::Material* MakeMaterial(const std::string& shader, platform::Color color);
  platform::MeshRenderer* AddMesh(const std::string& mesh, platform::Material* material, platform::Vector3 position,
                                  platform::Vector3 scale = platform::Vector3::one(), platform::Vector3 euler = {});
  platform::Camera* AddCamera(platform::Vector3 position, platform::Vector3 lookAt);
  platform::Light* AddLight(platform::LightType type, platform::Vector3 position, platform::Vector3 euler,
                            platform::Color color, float intensity);
  // The lit cube on a plane, seen from above and to the side (a sun casting its shadow).
  void BuildCubeOnPlane();
  // The pipeline's renderer (after the first frame).
  CrispRenderer& renderer();
  // Steps one frame and reads the screen back.
  platform::Image Frame();
  // Compares with tests/CrispRP/references/<name>.png; writes the actual and difference images
  // into the screenshot folder on a mismatch.
  void ExpectMatchesReference(const platform::Image& image, const std::string& name);

  std::unique_ptr<EngineHarness> harness;
  std::unique_ptr<platform::GlRenderBackend> backend;
  RecordingBackend recorder;
  std::unique_ptr<CrispRenderPipelineAsset> asset;
  std::vector<std::unique_ptr<platform::Material>> materials;
};

}  // namespace crisp::testing

/*
 * Builds and tears down the engine, the pipeline asset and the render backend around a test, and
 * offers helpers that fill a small scene. SetUp gives the pipeline either the headless GL backend
 * or the recorder; Frame then steps the engine, which draws through whichever was chosen.
 * Pipeline, globals and display size are shared by the process, so SetUp starts from known values
 * and TearDown takes the pipeline down before the objects it points to.
 */
#include "PipelineFixture.h"

#include "CrispRP/CrispRenderPipeline.h"
#include "CrispRP/CrispTypes.h"
#include "common/Screenshot.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderIds.h"

namespace crisp::testing {

using namespace platform;

void PipelineFixture::SetUp() {
  RegisterCrispRPTypes();
  harness = std::make_unique<EngineHarness>();
  if (UsesGpu()) {
    std::string error;
    backend = GlRenderBackend::Create(&error);
    // A fatal failure leaves SetUp and skips the test body, though TearDown still runs.
    ASSERT_NE(backend, nullptr) << error;
  }
  // Globals and the sun pointer outlive a test; the old sun would point to a light from an earlier
  // engine.
  ShaderGlobals::Instance().Reset();
  RenderSettings::sun() = nullptr;
  Display::SetSize(160, 120);
  asset = std::make_unique<CrispRenderPipelineAsset>();
  asset->copyShader = Shader::Find("Crisp/Copy");
  // Baseline for the tests: with HDR off the camera can draw straight to the screen, and one
  // cascade fills the 1024 shadow map.
  asset->qualitySettings.allowHDR = false;
  asset->shadowSettings.maxDistance = 30;
  asset->shadowSettings.cascadeCount = 1;
  asset->shadowSettings.depthBias = 1;
  asset->shadowSettings.normalBias = 1;
  asset->mainLightSetting.shadowResolution = ShadowResolution::_1024;
  SystemInfo::SetCopyTextureSupport(CopyTextureSupport::Basic);
  // The cast gives both branches a common pointer type, as the two backends are different classes.
  RenderPipelineManager::SetBackend(UsesGpu() ? static_cast<RenderBackend*>(backend.get()) : &recorder);
  RenderPipelineManager::SetAsset(asset.get());
  RenderPipelineManager::Install(harness->engine());
}

// Order matters. The pipeline goes first, while its asset and backend still exist; the scene goes
// before the materials, because mesh renderers hold plain pointers to them.
void PipelineFixture::TearDown() {
  RenderPipelineManager::Shutdown();
  RenderPipelineManager::SetAsset(nullptr);
  RenderPipelineManager::SetBackend(nullptr);
  harness.reset();
  materials.clear();
  backend.reset();
  Display::SetSize(1280, 720);
}

// The fixture owns the material and the caller borrows it until TearDown. Storing unique_ptrs
// keeps earlier pointers valid when the vector grows. The shader gets the linear form of the
// colour.
Material* PipelineFixture::MakeMaterial(const std::string& shader, Color color) {
  auto m = std::make_unique<Material>(Shader::Find(shader));
  m->color = color;
  m->SetColor(ShaderIds::PropertyToID("_BaseColor"), color.linear());
  m->SetFloat("_Smoothness", 0.2f);
  materials.push_back(std::move(m));
  return materials.back().get();
}

// The material may be null, which is how a test gets a mesh without one.
MeshRenderer* PipelineFixture::AddMesh(const std::string& mesh, Material* material, Vector3 position, Vector3 scale,
                                       Vector3 euler) {
  auto* go = GameObject::Create(mesh);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetLocalRotation(Quaternion::Euler(euler));
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->SetSharedMaterial(material);
  return r;
}

// Position and target must differ, or there is no direction to look in.
Camera* PipelineFixture::AddCamera(Vector3 position, Vector3 lookAt) {
  auto* go = GameObject::Create("Camera");
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalRotation(Quaternion::LookRotation(lookAt - position));
  auto* camera = go->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.2f, 0.25f, 0.3f, 1);
  camera->farClipPlane = 100;
  return camera;
}

// Does not set RenderSettings::sun; a caller that wants a designated sun does so itself.
Light* PipelineFixture::AddLight(LightType type, Vector3 position, Vector3 euler, Color color, float intensity) {
  auto* go = GameObject::Create("Light");
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalRotation(Quaternion::Euler(euler));
  auto* light = go->AddComponent<Light>();
  light->type = type;
  light->color = color;
  light->intensity = intensity;
  return light;
}

// Half a unit up, the unit cube rests on the plane. The scene brings its own camera and registers
// its sun, which tests then change through RenderSettings::sun().
void PipelineFixture::BuildCubeOnPlane() {
  AddMesh("Plane", MakeMaterial("Crisp/Lit", Color(0.8f, 0.8f, 0.8f)), {0, 0, 0});
  AddMesh("Cube", MakeMaterial("Crisp/Lit", Color(0.9f, 0.3f, 0.2f)), {0, 0.5f, 0}, {1, 1, 1}, {0, 30, 0});
  AddCamera({4, 4, -5}, {0, 0.5f, 0});
  Light* sun = AddLight(LightType::Directional, {}, {45, -150, 0}, Color::white(), 1.2f);
  sun->shadows = LightShadows::Hard;
  RenderSettings::sun() = sun;
}

// On the recording device there is no screen to read, so the image is empty.
Image PipelineFixture::Frame() {
  harness->StepFrame();
  return backend ? backend->ReadScreen() : Image();
}

// Looked up anew on each call, because a pipeline rebuilt after Shutdown has a different renderer.
CrispRenderer& PipelineFixture::renderer() {
  auto* pipeline = dynamic_cast<CrispRenderPipeline*>(RenderPipelineManager::currentPipeline());
  EXPECT_NE(pipeline, nullptr);
  return *pipeline->renderer;
}

void PipelineFixture::ExpectMatchesReference(const Image& image, const std::string& name) {
  // The last argument scales with the picture: 160 * 120 / 200 = 96, half a percent of the pixels.
  const ScreenshotResult r = CompareWithReference(image, std::string(CRISP_TEST_SOURCE_DIR) + "/references/" + name + ".png",
                                                  CRISP_SCREENSHOT_DIR, 12, image.width * image.height / 200);
  EXPECT_TRUE(r.matches) << r.message;
}

}  // namespace crisp::testing

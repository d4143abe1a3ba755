/*
 * Renders a packaged scene to numbered PNG files, stepping the engine directly at a fixed rate.
 * RunRenderScene checks the picture size, then obtains the output folder, the device and the
 * pipeline asset before it changes the pipeline manager. Each pass of its loop steps the engine
 * once and reads the screen back. A bad size returns 2, a later failure 1.
 */
#include "app/crisp_app/RenderSceneDemo.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "CrispRP/CrispRenderPipelineAsset.h"
#include "CrispRP/CrispTypes.h"
#include "Library/Core/Log.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/image/Image.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace crisp::app {

using namespace platform;

namespace {

// Gives the fallback when the option is absent, and -1 unless the whole text is a positive int:
// "640" gives 640, while "640px", "0" and an overflowing number give -1, which the caller's range
// check rejects.
int IntOption(const char* name, int fallback) {
  const std::optional<std::string> text = Application::GetOption(name);
  if (!text) return fallback;
  int value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  return ec == std::errc() && end == text->data() + text->size() && value > 0 ? value : -1;
}

}  // namespace

void RenderDemoOrbit::Update() {
  const Vector3 p = transform()->position();
  // Scaling by the frame time keeps the speed independent of the frame rate: 10 degrees per second
  // over 1/30 s turns a third of a degree.
  const Quaternion turn = Quaternion::AngleAxis(degreesPerSecond * float(Time::deltaTime()), Vector3::up());
  const Vector3 next = turn * p;
  transform()->SetLocalPosition(next);
  // The view is aimed from the new position at the point (0, 1, 0).
  transform()->SetLocalRotation(Quaternion::LookRotation(Vector3{0, 1, 0} - next));
}

int RunRenderScene(const std::string& sceneName, int frames) {
  RegisterCrispRPTypes();
  Reflect<RenderDemoOrbit>("RenderDemoOrbit").Base<MonoBehaviour>().Field<&RenderDemoOrbit::degreesPerSecond>("degreesPerSecond");
  const int width = IntOption("width", 1280), height = IntOption("height", 720);
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "crisp: --width and --height take whole pixel counts from 1 to 8192\n");
    return 2;
  }
  const std::string out = Application::GetOption("out").value_or("frames");
  std::error_code ec;
  // A folder that already exists is no error, so a second run writes over frames of the same name.
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "crisp: cannot make the output folder %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  std::unique_ptr<GlRenderBackend> device = GlRenderBackend::Create(&error);
  if (!device) {
    std::fprintf(stderr, "crisp: no graphics device: %s\n", error.c_str());
    return 1;
  }
  auto* asset = Resources::Load<CrispRenderPipelineAsset>("Render/CrispPipeline");
  if (!asset) {
    std::fprintf(stderr, "crisp: the pipeline asset Resources/Render/CrispPipeline is missing or broken\n");
    return 1;
  }
  Display::SetSize(width, height);
  Engine& engine = *Engine::Current();
  // The manager gets a raw pointer; the device stays owned by this function.
  RenderPipelineManager::SetBackend(device.get());
  RenderPipelineManager::SetAsset(asset);
  RenderPipelineManager::Install(engine);
  if (!SceneManager::LoadScene(sceneName)) {
    std::fprintf(stderr, "crisp: the scene \"%s\" is not in %s/Scenes\n", sceneName.c_str(),
                 Application::packagedDataPath().c_str());
    return 1;
  }
  int written = 0;
  // With 0 frames the loop is skipped and the result is still 0, as nothing was left unwritten.
  for (int i = 0; i < frames; ++i) {
    // The step does not depend on how long drawing takes, so 30 frames advance the scene by one
    // second.
    engine.Step(1.0 / 30);
    const std::string path = fmt::format("{}/{}_{:04d}.png", out, sceneName, i);
    if (!WritePng(device->ReadScreen(), path, &error)) {
      std::fprintf(stderr, "crisp: %s\n", error.c_str());
      break;
    }
    ++written;
    std::printf("crisp: frame %d/%d -> %s\n", i + 1, frames, path.c_str());
  }
  // Shutdown comes while the device still exists, and the manager's pointer to it is cleared
  // before the return destroys it.
  RenderPipelineManager::Shutdown();
  RenderPipelineManager::SetAsset(nullptr);
  RenderPipelineManager::SetBackend(nullptr);
  // The engine belongs to the caller and outlives this function, so its hook must not stay behind.
  engine.SetRenderHook({});
  Log::Info("crisp: wrote", written, "frames of", sceneName, "to", out);
  return written == frames ? 0 : 1;
}

}  // namespace crisp::app

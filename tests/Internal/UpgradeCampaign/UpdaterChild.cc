// The updater as its own process, for the fault campaign: the launcher's version check and
// download loop (a failed check asks again, a failed download starts again) on a real clock.
//
//   crisp_update_child --persistent-dir DIR --packaged-dir DIR --cdn URL [--public-key KEY]
//                      [--processors N]
// Exit 0 when the content is current (nothing to do, or the download completed), 2 on a new
// application version. The log goes to standard output.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "Internal/InternalTypes.h"
#include "Internal/MgrUpgrade.h"
#include "Library/Kit/PathKit.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using namespace crisp;
using platform::Application;

platform::Routine Drive(MgrUpgrade* upgrade) {
  for (;;) {
    std::optional<CheckUpdateResult> result;
    co_await upgrade->CheckUpdateInternal([&](CheckUpdateResult r) { result = r; });
    if (result == CheckUpdateResult::Failure) continue;
    if (result == CheckUpdateResult::AssetsUpdate) {
      for (bool done = false; !done;) {
        co_await upgrade->DownloadFileListInternal([&](bool ok) { done = ok; });
      }
    }
    std::printf("check result %d\n", static_cast<int>(*result));
    std::fflush(stdout);
    Application::Quit(result == CheckUpdateResult::HasNewVersion ? 2 : 0);
    co_return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Killed with SIGKILL at any moment: nothing may wait in a buffer.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  Application::Initialize(argc, argv);
  platform::Engine engine;
  RegisterInternalTypes();
  PathKit::persistentDataPath = Application::persistentDataPath();
  auto* object = platform::GameObject::Create("MgrUpgrade");
  auto* upgrade = object->AddComponent<MgrUpgrade>();
  upgrade->cdn = Application::GetOption("cdn").value_or("");
  upgrade->publicKey = Application::GetOption("public-key").value_or("");
  upgrade->retryDelayMin = 0.05f;
  upgrade->retryDelayMax = 0.5f;
  upgrade->freeSpaceDelay = 0.5f;
  upgrade->requestTimeout = 5;
  const std::string processors = Application::GetOption("processors").value_or("0");
  std::from_chars(processors.data(), processors.data() + processors.size(), upgrade->processorCount);
  engine.SetTargetFrameRate(200);
  upgrade->StartCoroutine(Drive(upgrade));
  return engine.Run();
}

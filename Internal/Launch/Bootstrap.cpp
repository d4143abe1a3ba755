/*
 * Drives the launch as a chain of callbacks, each step starting the next when its result arrives.
 * Start leads, through the optional splash, to Enter and the version check, whose result either
 * ends in a notice, repeats the check, downloads content or goes on to the manifest. Once the
 * manifest is loaded, LoadHotfix runs in one go: descriptors, bundle check, module, entry
 * template. Asynchronous steps hold the Bootstrap weakly through OnLive, and state_ records the
 * current step for the log and for callers.
 */
#include "Internal/Launch/Bootstrap.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "Internal/Launch/ModuleVerifier.h"
#include "Internal/Loading/MgrLoading.h"
#include "Internal/MgrUpgrade.h"
#include "Internal/Report/MgrReport.h"
#include "Internal/Windows/LauncherWindowHost.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/Timer.h"
#include "Library/Kit/ApplicationKit.h"
#include "Library/Kit/StringKit.h"
#include "Library/Kit/ZipKit.h"
#include "platform/assets/AssetKinds.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/GameObject.h"
#include "platform/module/AbiDescriptor.h"
#include "platform/module/GameModule.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp {

namespace {

// Runs `step` on the Bootstrap behind `self` if it still lives (callbacks may outlive it).
template <class Step>
auto OnLive(Bootstrap* self, Step step) {
  // The weak reference is resolved at each call, not when the callback is made, so a callback that
  // arrives after the Bootstrap is destroyed does nothing.
  return [weak = platform::WeakRef<Bootstrap>(self), step](auto&&... args) {
    if (Bootstrap* live = weak.get()) step(live, std::forward<decltype(args)>(args)...);
  };
}

std::span<const std::uint8_t> BytesOf(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The asset's bytes unpacked from the LZMA file format; nothing when the asset is missing, not a
// text asset or does not unpack.
std::optional<std::vector<std::uint8_t>> LoadPacked(const std::string& path, std::string* reason) {
  // The reason pointer must not be null: each failing path writes to it, while success leaves it
  // untouched.
  AssetWrapper* wrapper = SysAsset::Instance()->LoadAsset(path);
  if (wrapper == nullptr) {
    *reason = "no asset " + path;
    return std::nullopt;
  }
  auto* text = dynamic_cast<platform::TextAsset*>(wrapper->Require());
  if (text == nullptr) {
    *reason = path + " is not a byte asset";
    return std::nullopt;
  }
  auto bytes = ZipKit::UncompressLZMA(BytesOf(text->bytes()));
  if (!bytes) *reason = path + " does not unpack (LZMA)";
  return bytes;
}

}  // namespace

const char* BootstrapStateName(BootstrapState state) {
  switch (state) {
    case BootstrapState::Created: return "Created";
    case BootstrapState::Splash: return "Splash";
    case BootstrapState::Checking: return "Checking";
    case BootstrapState::NewVersionNotice: return "NewVersionNotice";
    case BootstrapState::Downloading: return "Downloading";
    case BootstrapState::ManifestLoading: return "ManifestLoading";
    case BootstrapState::ManifestError: return "ManifestError";
    case BootstrapState::GameLogicLoading: return "GameLogicLoading";
    case BootstrapState::Started: return "Started";
    case BootstrapState::Stopped: return "Stopped";
  }
  // Reached only by a value outside the enumeration, since each named state returns above.
  return "?";
}

const std::vector<std::string>& Bootstrap::AOTMetaAssemblyNames() {
  // The framework, then the libraries beneath it that a module's code is compiled against.
  static const std::vector<std::string> names = {
      "Library.dll",       "CoreExtensions.dll", "System.dll", "IssueTracker.dll",
      "EngineCore.dll",    "EngineJson.dll",     "StandardLibrary.dll",
  };
  return names;
}

void Bootstrap::SetState(BootstrapState state) {
  // Re-entering the same state is not logged, so a version check that fails ten times in a row
  // writes a single Checking line.
  if (state_ == state) return;
  state_ = state;
  Log::Debug("launcher:", BootstrapStateName(state));
}

void Bootstrap::Start() {
  // The object has to outlive the start scene, because the later steps run from its callbacks and
  // its download timer.
  platform::Object::DontDestroyOnLoad(gameObject());
  platform::Object* texture = splash.get();
  if (texture == nullptr) {
    Enter();
    return;
  }
  SetState(BootstrapState::Splash);
  LauncherWindowHost::OpenSplash(
      texture,
      [](const platform::Value& userData) {
        // The pointer form of any_cast yields null on a type mismatch instead of throwing, so
        // unexpected user data is ignored.
        auto* self = std::any_cast<platform::WeakRef<Bootstrap>>(&userData);
        if (self != nullptr)
          if (Bootstrap* live = self->get()) live->Enter();
      },
      platform::WeakRef<Bootstrap>(this));
}

void Bootstrap::Enter() {
  MgrLoading* loading = MgrLoading::Instance();
  loading->StartLoading();
  loading->SetTip("Check udpate...");
  loading->SetProgress(0.1f, 10);
  CheckUpdate();
}

void Bootstrap::CheckUpdate() {
  SetState(BootstrapState::Checking);
  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  upgrade->StartCoroutine(upgrade->CheckUpdateInternal(
      OnLive(this, [](Bootstrap* self, CheckUpdateResult result) { self->OnCheckUpdate(result); })));
}

void Bootstrap::OnCheckUpdate(CheckUpdateResult result) {
  switch (result) {
    case CheckUpdateResult::HasNewVersion: {
      SetState(BootstrapState::NewVersionNotice);
      MsgErrorArg arg;
      arg.content = "A new version has been detected, please download again!";
      // Without a second button the notice offers only the one that quits, and the callback quits
      // whatever value it is given.
      arg.button2.clear();
      arg.callback = [](bool) { ApplicationKit::Quit(0); };
      LauncherWindowHost::OpenMessage(std::move(arg));
      return;
    }
    case CheckUpdateResult::AssetsUpdate:
      DownLoadUpdate();
      return;
    case CheckUpdateResult::Failure:
      // There is no retry counter: the check repeats until it gives another result, paced only by
      // the waiting inside MgrUpgrade.
      CheckUpdate();
      return;
    case CheckUpdateResult::NoUpdate:
      break;
  }
  Log::Info("launcher: content is current, starting warm");
  LoadManifest();
}

void Bootstrap::DownLoadUpdate() {
  SetState(BootstrapState::Downloading);
  MgrLoading* loading = MgrLoading::Instance();
  loading->StartLoading();
  loading->SetTip("Downloading...");
  // A failed download comes back here with its progress timer still running; removing it first
  // keeps two loops from driving the same bar.
  Timer::Remove(timer);
  timer = Timer::Loop(gameObject(), 0.1f, [](const platform::Value&) {
    const MgrUpgrade* upgrade = MgrUpgrade::Instance();
    const std::int64_t total = upgrade->total();
    const std::int64_t download = upgrade->download();
    // The bar never drops below 0.1, the value Enter already set: 5 of 100 bytes shows 0.1, 50 of
    // 100 shows 0.5. A total of 0 is handled apart to avoid dividing by zero.
    const float shown = total == 0 ? 0.1f : std::max(float(double(download) / double(total)), 0.1f);
    MgrLoading* progress = MgrLoading::Instance();
    progress->SetProgress(shown, 0.1f);
    progress->SetTip(StringKit::ToFileSize(download) + "/" + StringKit::ToFileSize(total));
  });
  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  upgrade->StartCoroutine(upgrade->DownloadFileListInternal(OnLive(this, [](Bootstrap* self, bool ok) {
    if (!ok) {
      self->DownLoadUpdate();
      return;
    }
    Timer::Remove(self->timer);
    if (MgrUpgrade::Instance()->total() == 0) Log::Info("launcher: nothing to download, starting warm");
    self->LoadManifest();
  })));
}

void Bootstrap::LoadManifest() {
  SetState(BootstrapState::ManifestLoading);
  // Marked here but not in RetryManifest, so the time reported in OnLoadManifest covers failed
  // attempts and the waits between them.
  elapsed.Mark();
  SysAsset::Instance()->LoadManifest(OnLive(this, [](Bootstrap* self, bool ok) { self->OnLoadManifest(ok); }));
}

void Bootstrap::RetryManifest() {
  SetState(BootstrapState::ManifestLoading);
  SysAsset::Instance()->LoadManifest(OnLive(this, [](Bootstrap* self, bool ok) { self->OnLoadManifest(ok); }));
}

void Bootstrap::OnLoadManifest(bool ok) {
  if (ok) {
    MgrReport::Instance()->Report("Initialize", InitializeStep{"LoadManifest", elapsed.milliseconds(), loadingTimes});
    LoadPreload();
    return;
  }
  // The first three failures raise tryTimes to 1, 2 and 3, each scheduling a retry; the fourth
  // finds 3 and opens the error window. The count is cleared first, so the window's button starts
  // a fresh round of up to four attempts.
  if (tryTimes > 2) {
    tryTimes = 0;
    SetState(BootstrapState::ManifestError);
    MsgErrorArg arg;
    arg.content = "Failed to download the manifest file, please click retry!";
    arg.callback = OnLive(this, [](Bootstrap* self, bool) { self->RetryManifest(); });
    LauncherWindowHost::OpenMessage(std::move(arg));
    return;
  }
  ++tryTimes;
  Timer::Delay(1.0f, OnLive(this, [](Bootstrap* self, const platform::Value&) { self->RetryManifest(); }));
}

void Bootstrap::LoadPreload() {
  // Restarts the clock after the manifest time has been reported.
  elapsed.Mark();
  LoadHotfix();
}

bool Bootstrap::LoadMetadata() {
  bool compatible = true;
  for (const std::string& name : AOTMetaAssemblyNames()) {
    std::string reason;
    const std::string path = std::string(MetadataFolder) + name + ".bytes";
    // A library without an asset is logged and passed over, which leaves the result unchanged;
    // only a descriptor that was found and not accepted makes it false.
    if (SysAsset::Instance()->LoadAsset(path) == nullptr) {
      Log::Error("Dll [" + name + "] not found ");
      continue;
    }
    const auto bytes = LoadPacked(path, &reason);
    // Bytes that cannot be unpacked are treated as a malformed descriptor, so they also count as a
    // refusal.
    const platform::AbiCheckCode code =
        bytes ? platform::LoadMetadataForAOTAssembly(*bytes, name) : platform::AbiCheckCode::Malformed;
    const std::string line =
        "LoadMetadataForAOTAssembly:" + name + ". ret:" + std::string(platform::AbiCheckCodeName(code));
    if (code == platform::AbiCheckCode::OK) {
      Log::Info(line);
    } else {
      Log::Error(line);
      // The loop carries on after a refusal, so one launch logs the verdict on every library
      // instead of only the first bad one.
      compatible = false;
    }
  }
  return compatible;
}

void Bootstrap::StopWithoutModule(const std::string& reason) {
  SetState(BootstrapState::Stopped);
  Log::Error("launcher: the game-logic module is not loaded:", reason);
  Log::Error("ass not found");
}

void Bootstrap::LoadHotfix() {
  SetState(BootstrapState::GameLogicLoading);
  // A module built against another framework would crash inside its first call into it: a
  // refused descriptor keeps the module closed (every descriptor is still checked and logged).
  const bool compatible = LoadMetadata();
  const std::string modulePath = std::string(ModuleFolder) + hotfixAssembly + ".bytes";
  std::string reason;
  if (!compatible) return StopWithoutModule("an ABI descriptor does not match this framework");
  // The bundle is checked before it is even opened.
  if (!ModuleVerifier::VerifyBundleOf(modulePath, &reason)) return StopWithoutModule(reason);
  const auto bytes = LoadPacked(modulePath, &reason);
  if (!bytes) return StopWithoutModule(reason);
  const platform::GameModule* module = platform::LoadGameModule(*bytes, hotfixAssembly, &reason);
  if (module == nullptr) return StopWithoutModule(reason);
  Log::Info("launcher: module", hotfixAssembly, "loaded with", module->GetTypes().size(), "types");
  AddModuleTypesToTemporaryObject(*module);

  const std::string entryPath = std::string(EntryTemplatePath) + std::string(platform::TemplateExtension);
  AssetWrapper* entryTemplate = SysAsset::Instance()->LoadAsset(entryPath);
  // A missing template and a failed clone both end as null, so one check covers the two cases.
  platform::GameObject* clone = entryTemplate ? entryTemplate->Clone<platform::GameObject>() : nullptr;
  if (clone == nullptr) {
    SetState(BootstrapState::Stopped);
    Log::Error("launcher: the entry template", entryPath, "did not clone");
    return;
  }
  // The entry and the state are set before the hook runs, so onEntryCloned already sees Started
  // and a valid entry().
  entry_ = clone;
  SetState(BootstrapState::Started);
  if (onEntryCloned) onEntryCloned(clone);
}

void Bootstrap::AddModuleTypesToTemporaryObject(const platform::GameModule& module) {
  const platform::Type* behaviour = platform::TypeRegistry::Instance().Find<platform::MonoBehaviour>();
  platform::GameObject* temporary = platform::GameObject::Create("HotfixTypes");
  if (behaviour != nullptr) {
    for (const platform::Type* type : module.GetTypes()) {
      if (type->IsAssignableFrom(*behaviour) && type->CanCreate()) temporary->AddComponent(*type);
    }
  }
  // Destroyed at once rather than later, so the temporary object is gone before LoadHotfix clones
  // the entry template.
  platform::Object::DestroyImmediate(temporary);
}

}  // namespace crisp

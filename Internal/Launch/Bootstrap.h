// The launch sequence: the first of the system's own logic to run. A behaviour on a scene object
// of the start scene, kept for the whole process:
//
//   Splash -> Checking -> (Downloading) -> ManifestLoading -> GameLogicLoading -> Started
//
// splash window (when `splash` is set), version check (MgrUpgrade), download of changed content
// with a progress timer, the bundle manifest (three retries one second apart, then an error
// window, then the same again; its duration reported through MgrReport), the ABI descriptors of
// the framework libraries, the game-logic module (its bundle checked against the verified local
// file index first), and last the clone of the entry template, which hands control to the game.
// A version check that fails is asked again at once (MgrUpgrade waits its own backoff between
// requests); a download that fails starts over; a new application version shows one button that
// quits with code 0.
//
// The temporary object of the module step gets a component for each module type the behaviour
// class can be assigned to (only the behaviour class's own bases), so it stays empty: no module
// code runs on a throwaway object; the module's behaviours first run on the entry template.
//
// Main thread; driven by routines, timers and window callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Internal/CheckUpdateResult.h"
#include "Library/Core/MonoSingleton.h"
#include "Library/Kit/TimeElapsed.h"
#include "platform/core/WeakRef.h"

namespace crisp {

namespace platform {
class GameModule;
}  // namespace platform

enum class BootstrapState : std::int32_t {
  Created,
  Splash,
  Checking,
  NewVersionNotice,
  Downloading,
  ManifestLoading,
  ManifestError,
  GameLogicLoading,
  Started,  // the entry template is cloned
  Stopped,  // "ass not found": the sequence ended without game logic
};

const char* BootstrapStateName(BootstrapState state);

class Bootstrap : public MonoSingleton<Bootstrap> {
 public:
  static constexpr const char* EntryTemplatePath = "Assets/Content/Core/HotfixEntry";
  static constexpr const char* MetadataFolder = "Assets/Content/Core/";
  static constexpr const char* ModuleFolder = "Assets/Content/Dll/";

  // The framework libraries whose ABI descriptors are checked before the module, in order.
  static const std::vector<std::string>& AOTMetaAssemblyNames();

  std::int32_t tryTimes = 0;
  TimeElapsed elapsed{true};
  std::int32_t loadingTimes = 0;
  std::int64_t timer = -1;
  platform::WeakRef<platform::Object> splash;  // the splash texture; none: no splash window
  std::string hotfixAssembly = "Hotfix.dll";    // the module's file name under ModuleFolder

  // Called right after the entry template is cloned, with the clone: for tools that time or
  // script the launch (the application's --quit-after-entry). Main thread.
  static inline std::function<void(platform::GameObject*)> onEntryCloned;

  BootstrapState state() const { return state_; }
  // The entry template's clone once Started.
  platform::GameObject* entry() const { return entry_.get(); }

  void Enter();
  void CheckUpdate();
  void OnCheckUpdate(CheckUpdateResult result);
  void DownLoadUpdate();
  void LoadManifest();
  void OnLoadManifest(bool ok);
  void LoadPreload();
  void LoadHotfix();

 protected:
  void Start() override;

 private:
  void SetState(BootstrapState state);
  void RetryManifest();
  // Checks each ABI descriptor and logs one line per library; false when one was refused.
  bool LoadMetadata();
  // Ends the sequence without game logic: logs "ass not found" and why.
  void StopWithoutModule(const std::string& reason);
  void AddModuleTypesToTemporaryObject(const platform::GameModule& module);

  BootstrapState state_ = BootstrapState::Created;
  platform::WeakRef<platform::GameObject> entry_;
};

}  // namespace crisp

// Copies every message the process logs into "Log.log" in the persistent data directory.
//
// A service (MonoSingleton<SysLogger>, a fresh hidden object named "SysLogger"). On creation it
// opens the file for appending and subscribes to the threaded log-message event; from then on
// each message becomes one entry (format and rotation above MaxFileSize: SysLoggerFile.h), written
// on whichever thread logged it, serialised by the file's lock. At application quit (and when its
// object is destroyed) it unsubscribes, then closes the file, which writes out the buffer.
// Messages logged before it exists reach only the platform log. If the file cannot be opened,
// entries are dropped quietly and logging goes on elsewhere.
//
// SysLogger.Initialize is a start-up hook of the AfterSceneLoad phase; RegisterStartupHooks adds it.
#pragma once

#include <cstdint>
#include <string>

#include "Library/Core/MonoSingleton.h"
#include "Library/Core/SysLoggerFile.h"
#include "platform/log/Debug.h"

namespace crisp {

class SysLogger : public MonoSingleton<SysLogger> {
 public:
  static constexpr std::int32_t MaxFileSize = SysLoggerFile::MaxFileSize;

  // The start-up hook: MonoSingleton<SysLogger>::Create().
  static void Initialize();
  // Registers "SysLogger.Initialize" to run after the first scene has loaded.
  static void RegisterStartupHooks();

  // Full path of the log file; empty until the service was created.
  const std::string& path() const { return path_; }
  bool fileOpen() const { return file_.IsOpen(); }

 protected:
  void Awake() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void Shutdown();

  std::string path_;
  SysLoggerFile file_;
  platform::LogSubscription subscription_ = 0;
};

}  // namespace crisp

#include "Library/Core/SysLogger.h"

#include "Library/Kit/PathKit.h"
#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"

namespace crisp {

void SysLogger::Initialize() { MonoSingleton<SysLogger>::Create(); }

void SysLogger::RegisterStartupHooks() {
  platform::StartupHooks::Register(platform::StartupPhase::AfterSceneLoad, "SysLogger.Initialize", &SysLogger::Initialize);
}

void SysLogger::Awake() {
  // PathKit holds the directory from its start-up hook on; before that hook (tools, tests) the
  // application's own answer is the same directory.
  const std::string& captured = PathKit::persistentDataPath;
  path_ = (captured.empty() ? platform::Application::persistentDataPath() : captured) + "/Log.log";
  file_.Open(path_);
  subscription_ = platform::Debug::SubscribeLogMessage(
      [this](std::string_view text, std::string_view stackTrace, platform::LogType type) {
        file_.Write(text, stackTrace, type);
      });
}

void SysLogger::Shutdown() {
  // Unsubscribing waits for handlers running on other threads, so the file is closed last.
  if (subscription_ != 0) platform::Debug::UnsubscribeLogMessage(subscription_);
  subscription_ = 0;
  file_.Close();
}

void SysLogger::OnApplicationQuit() { Shutdown(); }
void SysLogger::OnDestroy() { Shutdown(); }

}  // namespace crisp

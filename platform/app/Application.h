// The running application: command line, data directories, platform, quit with an exit code.
//
// Threads: Initialize, Quit-related calls from the main thread; everything that reads (paths,
// platform, quit flag, command line) is safe from any thread. Returned texts are copies.
//
// Data directories:
//   persistent  `--persistent-dir DIR` (or `--persistent-dir=DIR`), else $CRISP_PERSISTENT_DIR,
//               else $XDG_DATA_HOME/crisp, else $HOME/.local/share/crisp; created if missing,
//               resolved once on first use and fixed for the process (tests may override it).
//   packaged    `--packaged-dir DIR`, else "<directory of the executable>/packaged"; read-only.
// Both are absolute, use "/" and have no trailing "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/RuntimePlatform.h"

namespace crisp::platform {

class Application {
 public:
  Application() = delete;

  // Keeps the command line; argv[0] is the program. Call once, before anything reads a path.
  static void Initialize(int argc, const char* const* argv);
  static std::vector<std::string> CommandLineArgs();
  // Value of "--name value" or "--name=value"; nothing when absent.
  static std::optional<std::string> GetOption(std::string_view name);

  static std::string persistentDataPath();
  static std::string packagedDataPath();
  // Fixes a directory for the rest of the process (tests, or a launcher that knows better).
  static void OverridePersistentDataPath(const std::string& directory);
  static void OverridePackagedDataPath(const std::string& directory);

  static RuntimePlatform platform();
  static void OverridePlatform(RuntimePlatform platform);  // tests of platform-specific paths
  static constexpr bool isShippedBuild =
#if defined(CRISP_SHIPPED)
      true;
#else
      false;
#endif

  // Whether the application runs its frame loop (false in the authoring tools outside a run).
  static bool isPlaying();
  static void SetPlaying(bool playing);

  // Asks the frame loop to end after the current frame; the exit code becomes the process's exit
  // status. The engine runs every behaviour's quit hook before tearing down. The first request wins.
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested();
  static int ExitCode();
  // Forgets a quit request (a new run loop in the same process, e.g. the next test).
  static void ClearQuitRequest();
};

}  // namespace crisp::platform

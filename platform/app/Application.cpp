/*
 * Keeps the process-wide application state. The arguments, both data directories and the platform
 * share one record behind one mutex, while the quit request and the playing flag are separate
 * atomics that need no lock. Directories are worked out on first use from the stored arguments and
 * the environment, so Initialize must come before the first path read. From then on the cached
 * text is returned until an override replaces it.
 */
#include "platform/app/Application.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

#include "platform/log/Debug.h"

namespace crisp::platform {
namespace {

namespace fs = std::filesystem;

// The optionals stay empty until a directory is first asked for or overridden; that emptiness is
// what triggers the one-time resolution.
struct State {
  std::mutex mutex;
  std::vector<std::string> args;
  std::optional<std::string> persistent;
  std::optional<std::string> packaged;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
};

State& Shared() {
  static auto* state = new State();  // never destroyed: workers may read paths during exit
  return *state;
}

// The requested exit code, or kNoQuit; one word, so the flag and the code are always seen together.
constexpr long long kNoQuit = std::numeric_limits<long long>::min();
std::atomic<long long> gQuit{kNoQuit};
std::atomic<bool> gPlaying{true};

// Works on the text alone and does not resolve symbolic links: with /srv as working directory,
// "data/./x/../" becomes "/srv/data". The root "/" keeps its slash because stripping stops at one
// character. If no absolute form can be found, the path is normalised as given.
std::string Normalised(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  std::string text = absolute.lexically_normal().generic_string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Accepts the name with or without its leading dashes and returns the first match. Index 0, the
// program, is skipped. A flag in last position yields an empty text, which differs from nullopt
// for an absent flag; otherwise the next argument is the value, even if it starts with "--".
std::optional<std::string> OptionIn(const std::vector<std::string>& args, std::string_view name) {
  std::string flag = std::string(name.starts_with("--") ? "" : "--") + std::string(name);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == flag) {
      if (i + 1 < args.size()) return args[i + 1];
      return std::string();
    }
    // The length test keeps the index of the '=' check in range, and the '=' itself keeps
    // "--packaged-dirs=x" from matching "--packaged-dir".
    if (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 && arg[flag.size()] == '=') {
      return arg.substr(flag.size() + 1);
    }
  }
  return std::nullopt;
}

// Folds an unset variable into the empty text, so callers treat unset and empty alike.
std::string NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// An option or variable that is present but empty falls through to the next source.
std::string DefaultPersistentDir(const std::vector<std::string>& args) {
  if (auto option = OptionIn(args, "--persistent-dir"); option && !option->empty()) return *option;
  if (auto env = NonEmptyEnv("CRISP_PERSISTENT_DIR"); !env.empty()) return env;
  if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/crisp";
  if (auto home = NonEmptyEnv("HOME"); !home.empty()) return home + "/.local/share/crisp";
  return (fs::temp_directory_path() / "crisp").string();
}

std::string DefaultPackagedDir(const std::vector<std::string>& args) {
  if (auto option = OptionIn(args, "--packaged-dir"); option && !option->empty()) return *option;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The file name is only a placeholder that parent_path drops again: with /srv as working
  // directory the result is /srv/packaged.
  if (ec) exe = fs::current_path() / "crisp";
  return (exe.parent_path() / "packaged").string();
}

void EnsureDirectory(const std::string& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) Debug::LogError("Cannot create the persistent data directory " + directory + ": " + ec.message());
}

}  // namespace

void Application::Initialize(int argc, const char* const* argv) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // Copies the texts, so argv need not outlive the call; a negative argc gives an empty list.
  s.args.assign(argv, argv + (argc > 0 ? argc : 0));
}

std::vector<std::string> Application::CommandLineArgs() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.args;
}

std::optional<std::string> Application::GetOption(std::string_view name) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return OptionIn(s.args, name);
}

std::string Application::persistentDataPath() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // Tested and filled under the lock, so threads racing for the first read share one resolution.
  if (!s.persistent) {
    s.persistent = Normalised(DefaultPersistentDir(s.args));
    EnsureDirectory(*s.persistent);
  }
  return *s.persistent;
}

std::string Application::packagedDataPath() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  if (!s.packaged) s.packaged = Normalised(DefaultPackagedDir(s.args));
  return *s.packaged;
}

void Application::OverridePersistentDataPath(const std::string& directory) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.persistent = Normalised(directory);
  EnsureDirectory(*s.persistent);
}

// Unlike the persistent directory, this one is not created when missing, since it is only read
// from.
void Application::OverridePackagedDataPath(const std::string& directory) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.packaged = Normalised(directory);
}

RuntimePlatform Application::platform() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.platform;
}

void Application::OverridePlatform(RuntimePlatform platform) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.platform = platform;
}

bool Application::isPlaying() { return gPlaying.load(); }
void Application::SetPlaying(bool playing) { gPlaying.store(playing); }

void Application::Quit(int exitCode) {
  // The exchange succeeds only while the sentinel is stored: after Quit(3), a later Quit(5)
  // changes nothing.
  long long expected = kNoQuit;
  gQuit.compare_exchange_strong(expected, exitCode);
}

bool Application::IsQuitRequested() { return gQuit.load() != kNoQuit; }

// Loads once, so a concurrent clear cannot fall between test and cast. 0 also stands for "no
// request"; IsQuitRequested tells the two apart.
int Application::ExitCode() {
  long long code = gQuit.load();
  return code == kNoQuit ? 0 : static_cast<int>(code);
}

void Application::ClearQuitRequest() { gQuit.store(kNoQuit); }

}  // namespace crisp::platform

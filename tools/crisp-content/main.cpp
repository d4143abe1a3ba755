// crisp-content: turns a content folder into what the launcher ships and downloads.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tools/crisp-content/PublishStep.h"
#include "tools/crisp-content/Subcommand.h"

namespace crisp::content {

namespace {
// The publishing commands take their arguments the C way.
template <int (*Command)(int, char**)>
int WithArgv(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  return Command(static_cast<int>(copies.size()), argv.data());
}
}  // namespace

const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> table = {
      {"bundle", "bundle CONTENT_DIR AB_DIR [--jobs N] [--hash-suffix]",
       "write one bundle per content directory and the manifest bundle into AB_DIR", BundleCommand},
      {"build", "build CONTENT_DIR OUT_DIR --version X.Y.Z|--version-file FILE [--key FILE] [--jobs N] [--hash-suffix]",
       "bundle into a staging directory, then publish the update files into OUT_DIR", BuildCommand},
      {"publish", "publish AB_DIR OUT_DIR --version V [--key FILE] [--jobs N]",
       "from bundles to the server's and the packaged update files: lists, packed copies, signatures",
       WithArgv<PublishCommand>, true},
      {"keygen", "keygen PRIVATE_KEY_FILE [PUBLIC_KEY_FILE]", "make an Ed25519 key pair for signing the lists",
       WithArgv<KeygenCommand>, true},
  };
  return table;
}

}  // namespace crisp::content

namespace {

void PrintHelp(std::FILE* to) {
  std::fprintf(to, "usage: crisp-content COMMAND ARGS...\n\ncommands:\n");
  for (const auto& command : crisp::content::Subcommands())
    std::fprintf(to, "  %s\n      %s\n", command.usage, command.summary);
  std::fprintf(to, "\n'crisp-content COMMAND --help' shows one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Archive times go through the C library's local time; in UTC they cannot depend on the
  // machine's zone or its daylight-saving rules, so the same input gives the same bytes anywhere.
  setenv("TZ", "UTC", 1);
  tzset();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  for (const auto& command : crisp::content::Subcommands()) {
    if (args[0] != command.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const std::string& a : rest) {
      if (!command.ownHelp && (a == "--help" || a == "-h")) {
        std::printf("usage: crisp-content %s\n  %s\n", command.usage, command.summary);
        return 0;
      }
    }
    return command.run(rest);
  }
  std::fprintf(stderr, "crisp-content: unknown command '%s'\n\n", args[0].c_str());
  PrintHelp(stderr);
  return 2;
}

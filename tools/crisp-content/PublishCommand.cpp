/*
 * Command-line front ends for publishing bundles and for making a signing key pair. PublishCommand
 * turns its arguments into a PublishRequest and leaves the work to RunPublishStep, while
 * KeygenCommand generates the keys and writes them itself. Both answer a help request before doing
 * anything else. They return 0 on success, 1 when the work fails and 2 for wrong usage.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Internal/CacheFiles.h"
#include "Internal/ContentSignature.h"
#include "PublishStep.h"

namespace {

constexpr const char* PublishUsage =
    "usage: crisp-content publish AB_DIR OUT_DIR --version VERSION [--key PRIVATE_KEY_FILE] [--jobs N]\n"
    "  VERSION   a JSON version object ({\"major\":1,\"minor\":0,\"patch\":0,\"build\":7,...})\n"
    "            or MAJOR.MINOR.BUILD or MAJOR.MINOR.PATCH.BUILD\n"
    "  --key     Ed25519 private key (PEM, see keygen): signs version.txt and files.txt\n"
    "Writes\n"
    "  OUT_DIR/server/StreamingAssets/AB/  what the content server serves (cdn = OUT_DIR/server):\n"
    "      version.txt, files.txt (CR LF), *.sig with a key, bundles packed as NAME.zip, other files plain\n"
    "  OUT_DIR/packaged/AB/                what the application ships in its packaged data directory:\n"
    "      sign.txt, version.txt, files.txt and every file plain\n"
    "The same input gives the same bytes.\n";

constexpr const char* KeygenUsage =
    "usage: crisp-content keygen PRIVATE_KEY_FILE [PUBLIC_KEY_FILE]\n"
    "  writes a fresh Ed25519 private key (PEM, mode 0600) and prints the public key (Base64),\n"
    "  the value of MgrUpgrade.publicKey; keep the private key out of the repository\n";

// Looks at every argument, so a help flag wins even where an option would have taken it as its
// value.
bool IsHelp(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

}  // namespace

int PublishCommand(int argc, char** argv) {
  if (IsHelp(argc, argv)) {
    std::fputs(PublishUsage, stdout);
    return 0;
  }
  PublishRequest request;
  std::vector<std::string> positional;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    // Takes the argument after the option and moves `i` onto it, so the loop does not see it again
    // as positional. Returns false when the option is the last argument.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string jobs;
    if (argument == "--version") {
      if (!value(&request.version)) break;
    } else if (argument == "--key") {
      if (!value(&request.keyPath)) break;
    } else if (argument == "--jobs") {
      if (!value(&jobs)) break;
      request.jobs = std::atoi(jobs.c_str());
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2 || request.version.empty()) {
    std::fputs(PublishUsage, stderr);
    return 2;
  }
  request.abDir = positional[0];
  request.outDir = positional[1];
  std::string error;
  if (!RunPublishStep(request, &error)) {
    std::fprintf(stderr, "crisp-content publish: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int KeygenCommand(int argc, char** argv) {
  if (IsHelp(argc, argv) || argc < 1 || argc > 2) {
    // With one or two arguments only a help request can lead here, so the text goes to stdout;
    // with any other count it goes to stderr.
    std::fputs(KeygenUsage, argc >= 1 && argc <= 2 ? stdout : stderr);
    return IsHelp(argc, argv) ? 0 : 2;
  }
  std::string privatePem, publicKey, error;
  if (!crisp::ContentSignature::GenerateKeyPair(&privatePem, &publicKey, &error)) {
    std::fprintf(stderr, "crisp-content keygen: %s\n", error.c_str());
    return 1;
  }
  // Masks the group and other bits while the private key is written, so a file created with mode
  // 0666 comes out as 0600. The mask belongs to the whole process and is put back before the
  // public key file is written.
  const mode_t previous = ::umask(077);
  const bool written = crisp::CacheFiles::Replace(argv[0], privatePem, &error);
  ::umask(previous);
  // The public key file is attempted only once the private key is on disk, so it is not written
  // for a key that was never stored.
  if (!written || (argc == 2 && !crisp::CacheFiles::Replace(argv[1], publicKey + "\n", &error))) {
    std::fprintf(stderr, "crisp-content keygen: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", publicKey.c_str());
  return 0;
}

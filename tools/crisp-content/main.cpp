// crisp-content: the content pipeline's command-line tool, one subcommand per step.
#include <cstdio>
#include <cstring>

#include "PublishStep.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(int argc, char** argv);  // arguments after the subcommand's name
  const char* summary;
};

constexpr Subcommand Subcommands[] = {
    {"publish", PublishCommand, "AB_DIR OUT_DIR --version V [--key K]  lists, packed files, signatures"},
    {"keygen", KeygenCommand, "PRIVATE_KEY_FILE [PUBLIC_KEY_FILE]     an Ed25519 key pair for signing"},
};

int Usage(FILE* out) {
  std::fputs("usage: crisp-content SUBCOMMAND ARGS... (SUBCOMMAND --help for details)\n", out);
  for (const Subcommand& command : Subcommands) std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return Usage(stdout);
  for (const Subcommand& command : Subcommands) {
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "crisp-content: unknown subcommand %s\n", argv[1]);
  return Usage(stderr);
}

// One subcommand of crisp-content: its name, a one-line usage and its entry point, which gets the
// arguments after the subcommand's name and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace crisp::content {

struct Subcommand {
  const char* name;
  const char* usage;    // "bundle CONTENT_DIR AB_DIR [--jobs N] [--hash-suffix]"
  const char* summary;  // one line for --help
  int (*run)(const std::vector<std::string>& args);
  bool ownHelp = false;  // the command prints its own --help (with its output layout)
};

// The subcommands of this build of the tool, in --help order.
const std::vector<Subcommand>& Subcommands();

int BundleCommand(const std::vector<std::string>& args);
int BuildCommand(const std::vector<std::string>& args);

}  // namespace crisp::content

// The direction of includes between the tree's layers: the engine layer (platform/) sees nothing
// above it, fixed-point math stands alone outside its Interop/ folder, the framework (Library/)
// knows nothing of the launcher, and no layer reaches into the executables or content tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace crisp::layering {

struct Violation {
  std::string file;     // relative to the root
  int line = 0;
  std::string include;  // as written
  std::string target;   // the included file, relative to the root
  std::string rule;     // why it is refused
};

// Every include under `root` that goes against a rule, in file and line order. Includes that do not
// name a file of the tree (system and library headers) are not layering questions.
std::vector<Violation> FindViolations(const std::filesystem::path& root);

// "file:line: include "target" (rule)", one violation a line.
std::string Describe(const std::vector<Violation>& violations);

}  // namespace crisp::layering

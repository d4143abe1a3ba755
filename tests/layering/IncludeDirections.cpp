/*
 * Checks that source files include only from the layers their folder may use. A table of rules
 * names the folders to scan and the prefixes forbidden to each. The scan collects the source files
 * under those folders, resolves every include line to a path relative to the root, and compares
 * that path with the rules that cover the file. The result is a sorted-by-file list of violations,
 * which can be turned into readable text.
 */
#include "IncludeDirections.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

namespace crisp::layering {
namespace {

namespace fs = std::filesystem;

// The folders of the tree that sources include from, each by its root-relative prefix.
constexpr std::string_view kTreeFolders[] = {"platform/", "Library/",  "Internal/", "Bridge/", "TelegramSDK/",
                                             "FixedPointPhysics/", "CrispRP/", "TypeText/", "app/", "tools/"};

struct Rule {
  std::string_view folder;  // files under this prefix...
  std::string_view except;  // ...but not under this one (empty: none)...
  std::vector<std::string_view> mayNotInclude;  // ...include nothing under these
  std::string_view why;
};

// Rules apply independently, so a nested folder needs an exception to escape its parent's rule. A
// file in FixedPointPhysics/Interop/ is exempt from the second rule and falls under the third,
// which lets it include platform/.
const Rule kRules[] = {
    {"platform/", "",
     {"Library/", "Internal/", "Bridge/", "TelegramSDK/", "FixedPointPhysics/", "CrispRP/", "TypeText/", "app/",
      "tools/"},
     "the engine layer knows nothing above it"},
    {"FixedPointPhysics/", "FixedPointPhysics/Interop/",
     {"platform/", "Library/", "Internal/", "Bridge/", "TelegramSDK/", "CrispRP/", "TypeText/", "app/", "tools/"},
     "fixed-point math meets the engine only in FixedPointPhysics/Interop/"},
    {"FixedPointPhysics/Interop/", "", {"Library/", "Internal/", "Bridge/", "TelegramSDK/", "app/", "tools/"},
     "fixed-point interop sits on the engine layer only"},
    {"Library/", "", {"Internal/", "app/", "tools/"}, "the framework knows nothing of the launcher"},
};

// An empty prefix matches any text, which is why CheckFile tests for an empty exception first.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The included file relative to the root, or empty when it is not a file of the tree.
std::string ResolveInTree(const fs::path& root, const std::string& fromFile, const std::string& include, bool quoted) {
  for (std::string_view folder : kTreeFolders) {
    // The file need not exist for a match on the prefix. Normalizing comes after it, so
    // "platform/../Library/A.h" is judged as "Library/A.h".
    if (StartsWith(include, folder)) return fs::path(include).lexically_normal().generic_string();
  }
  if (!quoted) return {};
  // A quoted include next to (or relative to) the including file.
  const fs::path beside = (root / fromFile).parent_path() / include;
  // The error code overload reports a failed lookup as false instead of throwing.
  std::error_code missing;
  if (!fs::exists(beside, missing)) return {};
  // For example, "../../platform/A.h" included from "Library/Core/B.cpp" becomes "platform/A.h",
  // so a relative path can't hide a forbidden direction.
  return beside.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
}

// Works line by line on the text without preprocessing, so includes inside inactive #if branches
// count too. The pattern wants the # first on its line, which leaves out includes behind a line
// comment.
void CheckFile(const fs::path& root, const std::string& file, std::vector<Violation>& out) {
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::ifstream in(root / file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch match;
    if (!std::regex_search(text, match, includeLine)) continue;
    const std::string include = match[2].str();
    const std::string target = ResolveInTree(root, file, include, match[1].str() == "\"");
    if (target.empty()) continue;
    for (const Rule& rule : kRules) {
      if (!StartsWith(file, rule.folder) || (!rule.except.empty() && StartsWith(file, rule.except))) continue;
      for (std::string_view forbidden : rule.mayNotInclude) {
        if (StartsWith(target, forbidden)) out.push_back({file, line, include, target, std::string(rule.why)});
      }
    }
  }
}

}  // namespace

// A root folder that doesn't exist is skipped without an error.
std::vector<Violation> FindViolations(const fs::path& root) {
  std::vector<std::string> files;
  for (const Rule& rule : kRules) {
    const fs::path folder = root / rule.folder;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && IsSource(entry.path())) {
        files.push_back(entry.path().lexically_relative(root).generic_string());
      }
    }
  }
  // Files under FixedPointPhysics/Interop/ are found twice, through their own rule and their
  // parent's. Sorting brings the duplicates together for unique and gives a stable order of
  // reports.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  std::vector<Violation> violations;
  for (const std::string& file : files) CheckFile(root, file, violations);
  return violations;
}

// Gives one line per violation, and an empty string when there are none.
std::string Describe(const std::vector<Violation>& violations) {
  std::ostringstream text;
  for (const Violation& v : violations) {
    text << v.file << ":" << v.line << ": include \"" << v.include << "\" reaches " << v.target << " (" << v.rule
         << ")\n";
  }
  return text.str();
}

}  // namespace crisp::layering

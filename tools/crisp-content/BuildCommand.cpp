// build: the bundle step into a staging directory, then the publish step into OUT_DIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/crisp-content/BundleStep.h"
#include "tools/crisp-content/PublishStep.h"
#include "tools/crisp-content/Subcommand.h"

namespace crisp::content {

namespace {

// Leaves version untouched on failure and puts the file name in error.
bool ReadVersionFile(const std::string& file, std::string& version, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Checked after reading, so one test covers both a failed open and a failed read.
  if (!in) {
    error = file + ": unreadable file";
    return false;
  }
  // With exceptions turned off, bad JSON yields a discarded value instead of throwing.
  const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
  auto it = document.is_object() ? document.find("version") : document.end();
  // The order matters: the iterator is used only once the key is known to exist, and get only once
  // the value is known to be a string.
  if (document.is_discarded() || it == document.end() || !it->is_string() || it->get<std::string>().empty()) {
    error = file + ": not a JSON object with a \"version\" text";
    return false;
  }
  version = it->get<std::string>();
  return true;
}

}  // namespace

// Returns 2 for a bad command line or version file, 1 when a step fails and 0 on success.
int BuildCommand(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  BundleRequest bundle;
  PublishRequest publish;
  std::string error;
  bool ok = TakeBundleOptions(args, bundle, &error);
  // The index stays put after an erase, because the next argument has moved into its place. From
  // "content --key k.pem out", removing two items at index 1 leaves "content out".
  for (size_t i = 0; ok && i < args.size();) {
    const std::string& a = args[i];
    if ((a == "--version" || a == "--version-file" || a == "--key") && i + 1 < args.size()) {
      if (a == "--version") publish.version = args[i + 1];
      else if (a == "--key") publish.keyPath = args[i + 1];
      else ok = ReadVersionFile(args[i + 1], publish.version, error);
      args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    } else {
      ++i;
    }
  }
  if (ok && (args.size() != 2 || publish.version.empty())) {
    ok = false;
    // An earlier, more precise error is kept.
    if (error.empty()) error = args.size() != 2 ? "wrong arguments" : "a version is needed (--version or --version-file)";
  }
  if (!ok) {
    std::fprintf(stderr, "crisp-content build: %s\n", error.c_str());
    return 2;
  }
  bundle.contentDir = args[0];
  publish.outDir = args[1];
  // The staging directory sits next to the output, never inside the content.
  publish.abDir = (std::filesystem::path(publish.outDir).lexically_normal().string() + ".staging-AB");
  // The bundle step writes where the publish step reads. For OUT_DIR "./out" that is
  // "out.staging-AB".
  bundle.abDir = publish.abDir;
  std::error_code ec;
  // Clears leftovers of an earlier run, whose stale bundles would otherwise be published too.
  std::filesystem::remove_all(publish.abDir, ec);
  BundleSummary summary;
  if (!RunBundleStep(bundle, &summary, &error)) {
    for (const std::string& refusal : summary.refusals) std::fprintf(stderr, "crisp-content: %s\n", refusal.c_str());
    if (!error.empty()) std::fprintf(stderr, "crisp-content: %s\n", error.c_str());
    return 1;
  }
  PrintBundleSummary(bundle, summary);
  if (!RunPublishStep(publish, &error)) {
    std::fprintf(stderr, "crisp-content: %s\n", error.c_str());
    return 1;
  }
  // Reached only on success: after a failed publish the staging directory stays until the next run
  // for the same output. A failed removal does not change the exit code.
  std::filesystem::remove_all(publish.abDir, ec);
  return 0;
}

}  // namespace crisp::content

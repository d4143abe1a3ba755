/*
 * Builds the signed content and the packaged data directories for the launch benchmarks by running
 * the content and pack tools. MakeLaunchContent fills a staging folder, tops it up with filler,
 * and builds it and a one-file placeholder with the same key. MakePackagedData then needs that
 * result: it copies the application's template, swaps in the bundles of one build and edits two
 * JSON files. Run turns a tool's non-zero exit code into an exception, so a failed step stops the
 * sequence.
 */
#include "launch/LaunchContent.h"

#include <cstdint>
#include <fstream>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Internal/Launch/Bootstrap.h"
#include "common/ContentFolder.h"

namespace crisp::bench {

namespace fs = std::filesystem;
using testing::RunContentTool;
using testing::ToolRun;

namespace {

void Run(const std::string& tool, const std::vector<std::string>& args) {
  const ToolRun run = RunContentTool(tool, args);
  if (run.exitCode != 0) {
    std::string command = tool;
    for (const std::string& arg : args) command += " " + arg;
    throw std::runtime_error(command + " failed (" + std::to_string(run.exitCode) + "):\n" + run.out + run.err);
  }
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Deterministic bytes: even files read like text (they pack well), odd ones are noise.
std::string FillerBytes(std::size_t size, unsigned seed) {
  static const char* const words[] = {"asset ", "bundle ", "window ", "scene ", "update ", "version ", "player "};
  // Adding 1 keeps seed 0 from giving a zero state, which the xorshift steps below would never
  // leave.
  std::uint64_t state = 0x9e3779b97f4a7c15ull * (seed + 1);
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::string bytes;
  // The longest word has 8 characters, so the text overshoots size by at most 7 and fits the
  // reservation; resize then cuts it to the exact length.
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    if (seed % 2 == 0) {
      bytes += words[next() % 7];
    } else {
      bytes.push_back(char(next() & 0xff));
    }
  }
  bytes.resize(size);
  return bytes;
}

// Directories of `root` that hold files: each becomes one bundle.
int BundleDirectories(const fs::path& root) {
  // The set counts a directory once however many files it holds: a/x, a/y and a/b/z give 2, for a
  // and a/b. Directories holding just subdirectories do not count.
  std::set<fs::path> directories;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) directories.insert(entry.path().parent_path());
  }
  return int(directories.size());
}

int BundlesIn(const fs::path& ab) {
  int bundles = 0;
  for (const auto& entry : fs::directory_iterator(ab)) {
    if (entry.path().extension() == ".ab") ++bundles;
  }
  return bundles;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

LaunchContent MakeLaunchContent(const LaunchTools& tools, const fs::path& work, const std::string& module) {
  LaunchContent content;
  const fs::path stage = work / "content-full";
  // Leftovers of an earlier run would be counted as bundle directories and packed into the build.
  fs::remove_all(stage);
  fs::create_directories(stage);
  fs::copy(tools.demoContent, stage, fs::copy_options::recursive);
  for (const std::string& library : Bootstrap::AOTMetaAssemblyNames()) {
    const fs::path descriptor = stage / Bootstrap::MetadataFolder / (library + ".bytes");
    fs::create_directories(descriptor.parent_path());
    Run(tools.pack, {"descriptor", library, descriptor.string()});
  }
  // The module's name is the one the packaged start scene asks for.
  content.moduleAsset = std::string(Bootstrap::ModuleFolder) + "DemoGame.dll.bytes";
  content.packedModule = stage / content.moduleAsset;
  fs::create_directories(content.packedModule.parent_path());
  Run(tools.pack, {"pack", module, content.packedModule.string()});

  // This count must follow the descriptors and the module, whose folders become bundles too. With
  // 12 directories staged, 88 filler folders are added; with 100 or more, none.
  const int filler = ManifestBundles - BundleDirectories(stage);
  for (int folder = 0; folder < filler; ++folder) {
    for (int file = 0; file < 10; ++file) {
      char name[64];
      std::snprintf(name, sizeof name, "Assets/Content/Filler/Folder%03d/Asset%02d.bytes", folder, file);
      // Ten times the folder is even, so the file number decides the kind: folder 3, file 7 has
      // seed 37 and is noise, file 8 has seed 38 and is text. Each filler folder thus holds five
      // of both, and no two files share a seed.
      WriteFile(stage / name, FillerBytes(4096, unsigned(folder * 10 + file)));
    }
  }

  const fs::path placeholder = work / "content-placeholder";
  fs::remove_all(placeholder);
  WriteFile(placeholder / "Assets/Content/Placeholder/Readme.bytes", "installed content placeholder");

  const std::string key = (work / "content.key").string();
  const std::string publicKey = (work / "content.pub").string();
  // One key pair signs both builds, so the single public key written into the packaged data fits
  // either of them.
  Run(tools.content, {"keygen", key, publicKey});
  std::ifstream in(publicKey);
  std::getline(in, content.publicKey);
  // getline removes the line feed but would leave a carriage return or trailing spaces in the key.
  content.publicKey = Trimmed(content.publicKey);

  content.full = work / "out-full";
  content.placeholder = work / "out-placeholder";
  fs::remove_all(content.full);
  fs::remove_all(content.placeholder);
  Run(tools.content, {"build", stage.string(), content.full.string(), "--version", "1.0.1", "--key", key});
  Run(tools.content, {"build", placeholder.string(), content.placeholder.string(), "--version", "1.0.0", "--key", key});
  // Counted from the finished build rather than assumed to be ManifestBundles, as the stage may
  // already hold more directories than that.
  content.bundles = BundlesIn(content.full / "packaged" / "AB");
  return content;
}

void MakePackagedData(const LaunchTools& tools, const LaunchContent& content, const fs::path& installed,
                      const std::string& cdn, const fs::path& dir) {
  fs::remove_all(dir);
  fs::copy(tools.packagedTemplate, dir, fs::copy_options::recursive);
  // The template's own bundles go first, because a recursive copy would merge the two sets and
  // fail on a file present in both.
  fs::remove_all(dir / "AB");
  fs::copy(installed / "packaged" / "AB", dir / "AB", fs::copy_options::recursive);

  const fs::path upgradePath = dir / "Resources/Core/MgrUpgrade.json";
  // ordered_json keeps the keys in file order, so the rewritten file differs in the edited fields
  // and the layout, not in the order.
  nlohmann::ordered_json upgrade = nlohmann::ordered_json::parse(std::ifstream(upgradePath));
  // The edit relies on position: the first component must be the one that holds the cdn and
  // publicKey fields.
  auto& fields = upgrade["components"][0]["fields"];
  fields["cdn"] = cdn;
  fields["publicKey"] = content.publicKey;
  std::ofstream(upgradePath, std::ios::trunc) << upgrade.dump(2);

  const fs::path scenePath = dir / "Scenes/Start.json";
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(scenePath));
  for (auto& root : scene["roots"]) {
    if (!root.contains("components")) continue;
    for (auto& component : root["components"]) {
      // Erasing a key that is absent does nothing, so a scene without a splash passes through
      // unchanged.
      if (component.value("type", "") == "Bootstrap" && component.contains("fields")) component["fields"].erase("splash");
    }
  }
  std::ofstream(scenePath, std::ios::trunc) << scene.dump(2);
}

}  // namespace crisp::bench

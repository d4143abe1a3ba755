/*
 * Builds one bundle file per group of assets that share a path hash, then a manifest bundle naming
 * them all. RunBundleStep lists and sorts the files, has Examine read and scan them on several
 * threads, and groups them into PlannedBundle records on one thread. Problems with the input are
 * collected in the summary and checked once, before the output directory is created. Dependencies
 * are then closed transitively and the bundles written in parallel. The manifest comes last
 * because it needs the final file names. BundleCommand wraps these passes with option parsing,
 * printing and exit codes.
 */
#include "tools/crisp-content/BundleStep.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "Library/Core/SysAsset.h"
#include "Library/Kit/StringExtension.h"
#include "Library/Kit/TextEncoding.h"
#include "platform/assets/AssetDecode.h"
#include "platform/assets/BundleWriter.h"

namespace crisp::content {

namespace fs = std::filesystem;

namespace {

// One listed file. Examine fills in `bytes`, `references` and `refusal`; `bytes` is moved out
// again when the bundle is written.
struct SourceFile {
  std::string assetPath;
  std::string file;
  std::string bytes;
  std::vector<std::string> references;  // asset paths its document names
  std::string refusal;                  // empty when it is fine
};

// One bundle to write. `hashName` is the key used for lookups and dependencies, while `name` is
// set only after the file has been written and may carry the digest. `files` points into the
// vector owned by RunBundleStep.
struct PlannedBundle {
  std::string directory;  // asset directory, exact case
  std::string hashName;   // ComputePathHash
  std::string name;       // file name (with the suffix when asked)
  std::vector<SourceFile*> files;
  std::set<std::string> direct;  // hash names of bundles it references
  std::vector<std::string> dependencies;
  std::string writeError;
  std::uint64_t bytes = 0;
};

// "Assets/UI/Icon.png" gives "Assets/UI"; a path without a slash gives an empty string, the top
// level.
std::string DirectoryOf(const std::string& assetPath) {
  const size_t slash = assetPath.rfind('/');
  return slash == std::string::npos ? std::string() : assetPath.substr(0, slash);
}

// Walks the whole document recursively, including the children of an object that has "$asset"
// itself. Duplicates are kept in `out`, which does no harm because the bundle hashes end up in a
// set.
void CollectReferences(const nlohmann::json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    if (auto it = node.find("$asset"); it != node.end() && it->is_string()) out.push_back(it->get<std::string>());
    for (const auto& [key, value] : node.items()) CollectReferences(value, out);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectReferences(value, out);
  }
}

// Reads, decodes and scans one file; any thread.
void Examine(SourceFile& source) {
  std::ifstream in(source.file, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // A failed open leaves its failure on `in`. An empty file sets failbit on `buffer` only, so it
  // passes this test with empty bytes.
  if (!in || in.bad()) {
    source.refusal = "unreadable file";
    return;
  }
  source.bytes = buffer.str();
  const platform::AssetKind kind = platform::KindOfPath(source.assetPath);
  if (kind == platform::AssetKind::Unknown) {
    source.refusal = "unknown extension";
    return;
  }
  if (kind == platform::AssetKind::Text) return;  // any bytes are a text asset
  std::string why;
  auto prepared = platform::PrepareAsset(source.assetPath, source.bytes, &why);
  if (!prepared) {
    source.refusal = why;
    return;
  }
  // A null document has nothing to scan, so the file simply ends up without references.
  if (!prepared->document.is_null()) {
    CollectReferences(prepared->document, source.references);
    // Materials also name their textures as plain strings under "textures", which the "$asset"
    // search does not find.
    if (kind == platform::AssetKind::Material)
      if (auto it = prepared->document.find("textures"); it != prepared->document.end() && it->is_object())
        for (const auto& [key, value] : it->items())
          if (value.is_string()) source.references.push_back(value.get<std::string>());
  }
}

// Runs `work(i)` for i in [0, count) on `jobs` threads.
void Parallel(size_t count, int jobs, const std::function<void(size_t)>& work) {
  // The shared counter hands out each index exactly once, so a slow item does not hold up the
  // others. `work` must touch only data that belongs to its index, since nothing here locks.
  std::atomic<size_t> next{0};
  auto loop = [&] {
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> threads;
  // The calling thread works too, so one thread fewer is started: 8 jobs for 3 items give n = 3,
  // two new threads plus the caller. With no items n is 1 and the loop ends at once.
  const int n = std::max(1, std::min<int>(jobs, int(count)));
  for (int t = 1; t < n; ++t) threads.emplace_back(loop);
  loop();
  for (auto& thread : threads) thread.join();
}

// Compares whole path components, so "/a/bc" is not inside "/a/b", as a plain string prefix test
// would claim. Equal paths count as inside.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin(), o = outer.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

}  // namespace

// Removes the options it knows in place and leaves the rest in order, so the caller can count what
// remains as positional arguments. After an erase `i` stays put, because the next argument has
// moved into that position.
bool TakeBundleOptions(std::vector<std::string>& args, BundleRequest& request, std::string* error) {
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "--hash-suffix") {
      request.hashSuffix = true;
      args.erase(args.begin() + long(i));
    } else if (args[i] == "--jobs") {
      if (i + 1 >= args.size()) {
        *error = "--jobs needs a number";
        return false;
      }
      // std::stoi throws on text without a number and on overflow; -1 sends both cases into the
      // range check below, so they share its message.
      try {
        request.jobs = std::stoi(args[i + 1]);
      } catch (...) {
        request.jobs = -1;
      }
      // Zero is refused as well, so a `jobs` of 0 in the request can only mean that the option was
      // not given.
      if (request.jobs < 1 || request.jobs > 256) {
        *error = "--jobs takes a number from 1 to 256";
        return false;
      }
      args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    } else {
      ++i;
    }
  }
  return true;
}

// `summary` must come in empty: the check on refusals looks at the whole list, so entries left
// from an earlier run would make this one fail.
bool RunBundleStep(const BundleRequest& request, BundleSummary* summary, std::string* error) {
  std::error_code ec;
  // Links and ".." parts are resolved here and for the output path, because IsInside compares
  // components literally. The weak form also accepts an output directory that does not exist yet.
  const fs::path content = fs::weakly_canonical(request.contentDir, ec);
  if (ec || !fs::is_directory(content, ec)) {
    *error = request.contentDir + ": not a directory";
    return false;
  }
  const fs::path ab = fs::weakly_canonical(request.abDir, ec);
  // Bundles written below the content directory would be listed as input by the next run.
  if (IsInside(ab, content)) {
    *error = request.abDir + ": the output directory lies inside the content directory";
    return false;
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
  const int jobs = request.jobs > 0 ? request.jobs : int(std::max(1u, std::thread::hardware_concurrency()));

  // Every file, by asset path in byte order.
  std::vector<SourceFile> files;
  for (fs::recursive_directory_iterator it(content, fs::directory_options::none, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    // A hidden directory has to be pruned as well as skipped; otherwise the iterator would still
    // descend and list the files below it.
    if (!leaf.empty() && leaf[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) continue;
    SourceFile source;
    source.file = it->path().string();
    source.assetPath = it->path().lexically_relative(content).generic_string();
    if (!it->is_regular_file()) source.refusal = "not a regular file";
    else if (source.assetPath.find('\\') != std::string::npos) source.refusal = "a backslash in an asset path";
    else if (text::ToWellFormedUtf8(source.assetPath) != source.assetPath) source.refusal = "the path is not UTF-8";
    // Refused files stay in the list so that they are reported together with the problems found
    // later.
    files.push_back(std::move(source));
  }
  if (ec) {
    *error = request.contentDir + ": cannot list (" + ec.message() + ")";
    return false;
  }
  // The file system gives no fixed order, so sorting is what makes entry order and messages
  // repeatable. From here on `files` must not be resized or reordered, because the bundles and the
  // lookup map keep pointers into it.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.assetPath < b.assetPath; });
  Parallel(files.size(), jobs, [&](size_t i) {
    if (files[i].refusal.empty()) Examine(files[i]);
  });

  // Bundles by directory; their names must not collide.
  std::map<std::string, PlannedBundle> byHash;
  // Holds only files that were not refused, so an "Assets/" reference to a refused file is
  // reported as missing too.
  std::map<std::string, const SourceFile*> byAssetPath;
  for (SourceFile& source : files) {
    if (!source.refusal.empty()) {
      summary->refusals.push_back(source.file + ": " + source.refusal);
      continue;
    }
    byAssetPath[source.assetPath] = &source;
    const std::string hash = SysAsset::ComputePathHash(source.assetPath);
    PlannedBundle& bundle = byHash[hash];
    // The first file fixes the directory of the bundle. A later file with the same hash from
    // another directory, such as "Assets/ui" after "Assets/UI", is a collision and is left out of
    // the bundle.
    if (bundle.files.empty()) {
      bundle.directory = DirectoryOf(source.assetPath);
      bundle.hashName = hash;
    } else if (bundle.directory != DirectoryOf(source.assetPath)) {
      summary->refusals.push_back(source.file + ": name collision: the directories \"" + bundle.directory + "\" and \"" +
                                  DirectoryOf(source.assetPath) + "\" both make the bundle " + hash);
      continue;
    }
    bundle.files.push_back(&source);
  }
  for (auto& [hash, bundle] : byHash) {
    const auto isScene = [](const SourceFile* f) { return platform::KindOfPath(f->assetPath) == platform::AssetKind::Scene; };
    const bool anyScene = std::any_of(bundle.files.begin(), bundle.files.end(), isScene);
    if (anyScene && !std::all_of(bundle.files.begin(), bundle.files.end(), isScene))
      summary->refusals.push_back((content / bundle.directory).string() + ": a directory with scenes holds nothing but scenes");
    // A reference to a known asset becomes a dependency unless it stays within the same bundle. An
    // unknown one is refused only when it starts with "Assets/"; other strings are ignored.
    for (const SourceFile* source : bundle.files) {
      for (const std::string& reference : source->references) {
        if (byAssetPath.count(reference)) {
          const std::string target = SysAsset::ComputePathHash(reference);
          if (target != hash) bundle.direct.insert(target);
        } else if (reference.rfind("Assets/", 0) == 0) {
          summary->refusals.push_back(source->file + ": references the missing asset \"" + reference + "\"");
        }
      }
    }
  }
  // The passes above only collect, so one run shows the refusals of all of them, and nothing has
  // been written at this point.
  if (!summary->refusals.empty()) return false;

  // Transitive dependencies, each once, in name order.
  for (auto& [hash, bundle] : byHash) {
    // Depth-first walk over the direct references. `seen` makes cycles end: if A and B refer to
    // each other, A lists B and B lists A, and neither lists itself.
    std::set<std::string> seen;
    std::vector<std::string> stack(bundle.direct.begin(), bundle.direct.end());
    while (!stack.empty()) {
      std::string next = std::move(stack.back());
      stack.pop_back();
      if (next == hash || !seen.insert(next).second) continue;
      // `next` always has an entry in `byHash`, because direct references are taken only from
      // assets that were grouped above; the lookup therefore adds no empty bundle.
      for (const std::string& further : byHash[next].direct) stack.push_back(further);
    }
    bundle.dependencies.assign(seen.begin(), seen.end());
  }

  fs::create_directories(request.abDir, ec);
  if (ec) {
    *error = request.abDir + ": cannot create (" + ec.message() + ")";
    return false;
  }
  // Parallel works by index, which a map does not offer. Pointers to map elements stay valid, and
  // the order is that of the hash names.
  std::vector<PlannedBundle*> planned;
  for (auto& [hash, bundle] : byHash) planned.push_back(&bundle);
  Parallel(planned.size(), jobs, [&](size_t i) {
    PlannedBundle& bundle = *planned[i];
    std::vector<platform::BundleEntry> entries;
    entries.reserve(bundle.files.size());
    // Moving the bytes avoids a second copy of the content, but leaves the source files empty, so
    // this pass can run only once. Each file belongs to one bundle, so no two threads share it.
    for (SourceFile* source : bundle.files) entries.push_back({source->assetPath, std::move(source->bytes)});
    const std::string file = request.abDir + "/" + bundle.hashName;
    if (!platform::WriteBundle(file, SysAsset::ABPadding, entries, &bundle.writeError)) return;
    bundle.name = bundle.hashName;
    bundle.bytes = fs::file_size(file);
    if (request.hashSuffix) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      // The digest covers the finished file, so it can only be taken after WriteBundle has
      // succeeded.
      const std::string digest = StringExtension::ComputeHash(bytes.str(), "x2").substr(0, 8);
      // Puts the digest before the extension: "<hash>.ab" becomes "<hash>_1a2b3c4d.ab". The
      // extension is cut off by length alone, so the hash name must end with it.
      bundle.name = bundle.hashName.substr(0, bundle.hashName.size() - SysAsset::ABExt.size()) + "_" + digest +
                    std::string(SysAsset::ABExt);
      std::error_code renameError;
      fs::rename(file, request.abDir + "/" + bundle.name, renameError);
      if (renameError) bundle.writeError = "cannot rename to " + bundle.name + " (" + renameError.message() + ")";
    }
  });
  // Workers leave their errors in their own bundle. The first one in hash name order is reported,
  // and bundles already written stay in the directory.
  for (PlannedBundle* bundle : planned) {
    if (!bundle->writeError.empty()) {
      *error = (content / bundle->directory).string() + ": " + bundle->writeError;
      return false;
    }
  }

  // The manifest names the real file names.
  std::map<std::string, std::string> realName;
  // Dependencies were computed with hash names; this maps them to the names on disk, which are
  // known only after the parallel pass.
  for (PlannedBundle* bundle : planned) realName[bundle->hashName] = bundle->name;
  std::vector<platform::BundleManifestEntry> manifest;
  for (PlannedBundle* bundle : planned) {
    platform::BundleManifestEntry entry{bundle->name, {}};
    for (const std::string& dependency : bundle->dependencies) entry.dependencies.push_back(realName[dependency]);
    manifest.push_back(std::move(entry));
    summary->bundles.push_back({bundle->name, bundle->directory, int(bundle->files.size()), bundle->bytes});
  }
  std::sort(manifest.begin(), manifest.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::sort(summary->bundles.begin(), summary->bundles.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  const std::string manifestFile = request.abDir + "/" + std::string(SysAsset::ABManifest);
  std::string manifestError;
  if (!platform::WriteBundle(manifestFile, SysAsset::ABPadding,
                             {{std::string(platform::ManifestAssetName), platform::WriteManifest(manifest).dump()}}, &manifestError)) {
    *error = manifestFile + ": " + manifestError;
    return false;
  }
  // Added after the sort so that the manifest stays last whatever its name.
  summary->bundles.push_back({std::string(SysAsset::ABManifest), "(manifest)", 1, fs::file_size(manifestFile)});
  return true;
}

// The totals include the manifest: three content bundles are printed as 4 bundles, with one entry
// more than there are assets.
void PrintBundleSummary(const BundleRequest& request, const BundleSummary& summary) {
  int assets = 0;
  std::uint64_t bytes = 0;
  for (const BundleReport& bundle : summary.bundles) {
    std::printf("%-48s %5d assets %12llu bytes  %s\n", bundle.name.c_str(), bundle.assets, (unsigned long long)bundle.bytes,
                bundle.directory.empty() ? "(top level)" : bundle.directory.c_str());
    assets += bundle.assets;
    bytes += bundle.bytes;
  }
  std::printf("%zu bundles, %d entries, %llu bytes written to %s\n", summary.bundles.size(), assets,
              (unsigned long long)bytes, request.abDir.c_str());
}

// Returns 2 for wrong usage, 1 for refused input or a failed write, and 0 on success.
int BundleCommand(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  BundleRequest request;
  std::string error;
  // An unknown option stays in `args` and so counts as a positional argument. When only the count
  // is wrong, `error` is empty and the general message is used.
  if (!TakeBundleOptions(args, request, &error) || args.size() != 2) {
    std::fprintf(stderr, "crisp-content bundle: %s\nusage: crisp-content bundle CONTENT_DIR AB_DIR [--jobs N] [--hash-suffix]\n",
                 error.empty() ? "wrong arguments" : error.c_str());
    return 2;
  }
  request.contentDir = args[0];
  request.abDir = args[1];
  BundleSummary summary;
  if (!RunBundleStep(request, &summary, &error)) {
    for (const std::string& refusal : summary.refusals) std::fprintf(stderr, "crisp-content: %s\n", refusal.c_str());
    if (!error.empty()) std::fprintf(stderr, "crisp-content: %s\n", error.c_str());
    if (!summary.refusals.empty()) std::fprintf(stderr, "crisp-content: %zu files refused, nothing written\n", summary.refusals.size());
    return 1;
  }
  PrintBundleSummary(request, summary);
  return 0;
}

}  // namespace crisp::content

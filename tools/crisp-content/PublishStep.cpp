/*
 * Turns a directory of bundle files into two trees, one for the content server and one to ship
 * with the application. RunPublishStep checks the version, the key and the input names first, and
 * only then empties the output directories. Worker threads run PublishOne for each file, which
 * writes both copies and returns the list entry. When every file has succeeded, the lists are
 * formatted from those entries and written to both trees, followed by sign.txt and, with a key,
 * the signatures.
 */
#include "PublishStep.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Internal/CacheFiles.h"
#include "Internal/ContentSignature.h"
#include "Internal/FileEntry.h"
#include "Internal/UpdateLocations.h"
#include "Internal/Version.h"
#include "Library/Kit/Digest.h"
#include "Library/Kit/LzmaFormat.h"

namespace fs = std::filesystem;
using crisp::CacheFiles;
using crisp::ContentSignature;
using crisp::FileEntry;
using crisp::FileList;
using crisp::UpdateFileNames;
using crisp::Version;

namespace {

// The largest 32-bit signed value. FileEntry gets its size through a cast to int32, which this
// limit keeps from overflowing.
constexpr std::int64_t MaxListedSize = 0x7fffffff;

std::optional<Version> ParseVersionArgument(const std::string& text, std::string* error) {
  if (!text.empty() && text.front() == '{') return Version::Parse(text, true, error);
  std::vector<std::int32_t> parts;
  std::size_t start = 0;
  // The `<=` lets an empty last part be seen: "1.2." reaches start 4 with nothing left, from_chars
  // fails and the text is rejected. Without a further dot, `dot` is the text size and the next
  // `start` ends the loop.
  while (start <= text.size()) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + dot, value);
    // Checking `end` rejects trailing characters as in "7a". from_chars accepts a minus sign, so
    // negative values need their own test.
    if (ec != std::errc() || end != text.data() + dot || value < 0) {
      if (error) *error = "version \"" + text + "\" is neither JSON nor MAJOR.MINOR.BUILD";
      return std::nullopt;
    }
    parts.push_back(value);
    start = dot + 1;
  }
  if (parts.size() != 3 && parts.size() != 4) {
    if (error) *error = "version \"" + text + "\" is neither JSON nor MAJOR.MINOR.BUILD";
    return std::nullopt;
  }
  Version version;
  version.major = parts[0];
  version.minor = parts[1];
  version.patch = parts.size() == 4 ? parts[2] : 0;
  version.build = parts.back();
  return version;
}

bool Write(const fs::path& path, std::string_view bytes, std::string* error) {
  return CacheFiles::Replace(path.string(), bytes, error);
}

// Deletes everything below `directory`, so pass only output directories. One that does not exist
// is no error and is simply created.
bool ClearDirectory(const fs::path& directory, std::string* error) {
  std::error_code code;
  fs::remove_all(directory, code);
  if (!code) fs::create_directories(directory, code);
  if (code) {
    if (error) *error = "could not empty " + directory.string() + ": " + code.message();
    return false;
  }
  return true;
}

// Every regular file under `abDir` by its "/"-joined relative name, sorted by bytes.
bool CollectInputs(const fs::path& abDir, std::vector<std::string>* names, std::string* error) {
  std::error_code code;
  if (!fs::is_directory(abDir, code)) {
    if (error) *error = abDir.string() + " is not a directory";
    return false;
  }
  for (fs::recursive_directory_iterator it(abDir, code), end; it != end; it.increment(code)) {
    if (code) break;
    if (it->is_directory(code)) continue;
    const std::string name = fs::relative(it->path(), abDir, code).generic_string();
    if (!it->is_regular_file(code)) {
      if (error) *error = name + " is not a regular file";
      return false;
    }
    // The three list names are reserved because this step writes files with those names into the
    // same directories, over any input of that name.
    if (!FileList::IsSafeName(name)) {
      if (error) *error = "\"" + name + "\" cannot be published: names are letters, digits, \".\", \"_\" and \"-\" "
                          "in \"/\"-separated parts, and not sign.txt, version.txt or files.txt";
      return false;
    }
    names->push_back(name);
  }
  // Failing to open or advance leaves the iterator at its end, so the loop stops normally and the
  // error shows only here.
  if (code) {
    if (error) *error = "could not read " + abDir.string() + ": " + code.message();
    return false;
  }
  // The order of files.txt follows from this sort and not from the file system.
  std::sort(names->begin(), names->end());
  return true;
}

// The result for one input file; an empty `error` means success.
struct Published {
  FileEntry entry;
  std::string error;
};

// Digest, plain copy into the package, packed or plain copy onto the server.
Published PublishOne(const std::string& name, const fs::path& abDir, const fs::path& serverAb, const fs::path& packagedAb) {
  Published result;
  result.entry.name = name;
  auto bytes = CacheFiles::Read((abDir / name).string());
  if (!bytes) {
    result.error = "could not read " + (abDir / name).string();
    return result;
  }
  if (static_cast<std::int64_t>(bytes->size()) > MaxListedSize) {
    result.error = name + " is larger than a list can describe";
    return result;
  }
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  // Hash and size describe the plain bytes, also for a file whose server copy is packed.
  result.entry.hash = crisp::digest::FormatBytes(crisp::digest::Md5(data), "x2");
  result.entry.size = static_cast<std::int32_t>(bytes->size());
  if (!Write(packagedAb / name, *bytes, &result.error)) return result;
  if (FileList::IsPacked(name)) {
    std::string packed;
    crisp::lzma::Encode(data, [&packed](std::span<const std::uint8_t> chunk) {
      packed.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    });
    // RunPublishStep judges the file by `result.error` alone, so a failed write has to leave its
    // message there; the return value is not needed.
    Write(serverAb / (name + std::string(UpdateFileNames::PackedSuffix)), packed, &result.error);
  } else {
    Write(serverAb / name, *bytes, &result.error);
  }
  return result;
}

// `message` may differ from the content of `target`: for files.txt it also covers the build
// number. The signature lands next to the target, under its name plus the suffix.
bool Sign(const std::string& keyPem, const fs::path& target, std::string_view message, std::string* error) {
  auto signature = ContentSignature::Sign(keyPem, message, error);
  if (!signature) return false;
  return Write(target.string() + std::string(UpdateFileNames::SignatureSuffix), *signature, error);
}

}  // namespace

bool RunPublishStep(const PublishRequest& request, std::string* error) {
  auto version = ParseVersionArgument(request.version, error);
  if (!version) return false;
  std::string keyPem;
  if (!request.keyPath.empty()) {
    auto key = CacheFiles::Read(request.keyPath);
    if (!key) {
      if (error) *error = "could not read the key " + request.keyPath;
      return false;
    }
    keyPem = *key;
    // Deriving the public key only tests that the private key is usable, before any output is
    // deleted.
    if (!ContentSignature::PublicKeyOf(keyPem, error)) return false;
  }

  const fs::path abDir(request.abDir);
  const fs::path serverAb = fs::path(request.outDir) / "server/StreamingAssets/AB";
  const fs::path packagedAb = fs::path(request.outDir) / "packaged/AB";
  std::vector<std::string> names;
  if (!CollectInputs(abDir, &names, error)) return false;
  // Must stay after the checks above, so that a bad version, key or input name leaves the previous
  // output in place.
  if (!ClearDirectory(serverAb, error) || !ClearDirectory(packagedAb, error)) return false;

  // One slot per name, sized in advance: workers write to separate elements without a lock, and
  // the entries keep the name order whichever thread finishes first.
  std::vector<Published> published(names.size());
  std::atomic<std::size_t> next{0};
  const unsigned jobs = request.jobs > 0 ? unsigned(request.jobs) : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  // Starts no more threads than there are files, but at least one: 8 jobs for 2 files start 2, and
  // an empty input starts 1 that ends at once.
  for (unsigned i = 0; i < std::min<std::size_t>(jobs, std::max<std::size_t>(names.size(), 1)); ++i) {
    workers.emplace_back([&] {
      for (std::size_t index; (index = next.fetch_add(1)) < names.size();) {
        // An exception that left the thread function would end the whole process, so it becomes
        // the error of its file.
        try {
          published[index] = PublishOne(names[index], abDir, serverAb, packagedAb);
        } catch (const std::exception& failure) {
          published[index].error = names[index] + ": " + failure.what();
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  std::vector<FileEntry> entries;
  // The first failure in name order is returned before any list is written, so a list never names
  // a file that failed.
  for (const Published& one : published) {
    if (!one.error.empty()) {
      if (error) *error = one.error;
      return false;
    }
    entries.push_back(one.entry);
  }

  const std::string list = FileList::FormatServerList(entries);
  const std::string versionJson = version->ToJson();
  // Joins the version to the MD5 of the exact list text, so any change to files.txt changes
  // sign.txt as well.
  const std::string sign = "crisp " + version->ToString() + " " +
                           crisp::digest::FormatBytes(crisp::digest::Md5(std::span<const std::uint8_t>(
                                                          reinterpret_cast<const std::uint8_t*>(list.data()), list.size())),
                                                      "x2");
  for (const fs::path& directory : {serverAb, packagedAb}) {
    if (!Write(directory / UpdateFileNames::Files, list, error) ||
        !Write(directory / UpdateFileNames::Version, versionJson, error)) {
      return false;
    }
  }
  if (!Write(packagedAb / UpdateFileNames::Sign, sign, error)) return false;
  // Only the server tree is signed. Both signatures use the same strings that were written above,
  // so they match the files byte for byte.
  if (!keyPem.empty()) {
    if (!Sign(keyPem, serverAb / UpdateFileNames::Version, versionJson, error) ||
        !Sign(keyPem, serverAb / UpdateFileNames::Files, ContentSignature::FilesMessage(version->build, list), error)) {
      return false;
    }
  }
  return true;
}

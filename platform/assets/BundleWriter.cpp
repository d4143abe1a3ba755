/*
 * Checks the entry names, builds a ZIP archive in memory, and writes the prefix and the archive to
 * a temporary file that is then renamed over the target. Until that rename an existing target is
 * untouched, so a failure at an earlier step leaves the old bundle in place. The libzip calls must
 * keep their order: the archive is closed before its bytes are read back from the memory source.
 */
#include "platform/assets/BundleWriter.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace crisp::platform {

namespace {

// 1 January 2000, 00:00 (local DOS time in the archive; any fixed moment will do).
constexpr zip_uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string ZipError(zip_t* archive) { return zip_strerror(archive); }

}  // namespace

// The marker has 13 characters and is cut to fit a smaller prefix: size 8 gives its first 8
// characters, size 32 gives all 13 and 19 zero bytes, size 0 gives an empty string.
std::string BundlePrefix(std::uint32_t prefixSize) {
  std::string prefix(prefixSize, '\0');
  static constexpr char kMarker[] = "CrispBundle 1";
  prefix.replace(0, std::min<size_t>(prefixSize, sizeof(kMarker) - 1), kMarker, std::min<size_t>(prefixSize, sizeof(kMarker) - 1));
  return prefix;
}

bool WriteBundle(const std::string& file, std::uint32_t prefixSize, const std::vector<BundleEntry>& entries,
                 std::string* error) {
  std::set<std::string> seen;
  for (const BundleEntry& entry : entries) {
    if (entry.name.empty()) {
      SetError(error, "an entry has no name");
      return false;
    }
    if (!seen.insert(entry.name).second) {
      SetError(error, "the entry \"" + entry.name + "\" appears twice");
      return false;
    }
  }

  // The archive is built in memory, then written after the prefix.
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!memory) {
    SetError(error, zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return false;
  }
  // zip_close releases the archive's own reference to the source. This extra one keeps the
  // finished bytes readable afterwards, and it is ours to free.
  zip_source_keep(memory);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &zerr);
  if (!archive) {
    SetError(error, zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    zip_source_free(memory);
    return false;
  }
  zip_error_fini(&zerr);
  for (const BundleEntry& entry : entries) {
    // The buffer is not copied, so `entries` must stay alive and unchanged until zip_close has
    // read it.
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index = data ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // Only a successful zip_file_add takes over the source; after a failed one it is still ours
      // to free.
      if (data) zip_source_free(data);
      SetError(error, "cannot add \"" + entry.name + "\": " + ZipError(archive));
      zip_discard(archive);
      zip_source_free(memory);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, i, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) != 0) {
      SetError(error, "cannot set up \"" + entry.name + "\": " + ZipError(archive));
      zip_discard(archive);
      zip_source_free(memory);
      return false;
    }
  }
  // The entry data is read and the archive produced only here. A failed close leaves the handle
  // open, so it still has to be discarded, after its error text has been taken.
  if (zip_close(archive) != 0) {
    SetError(error, "cannot write the archive: " + ZipError(archive));
    zip_discard(archive);
    zip_source_free(memory);
    return false;
  }

  std::string bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  bool ok = zip_source_stat(memory, &stat) == 0 && zip_source_open(memory) == 0;
  if (ok) {
    bytes.resize(stat.size);
    const zip_int64_t n = zip_source_read(memory, bytes.data(), stat.size);
    ok = n == static_cast<zip_int64_t>(stat.size);
    zip_source_close(memory);
  }
  zip_source_free(memory);
  if (!ok) {
    SetError(error, "cannot read back the archive");
    return false;
  }

  const std::string temporary = file + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const std::string prefix = BundlePrefix(prefixSize);
    out.write(prefix.data(), std::streamsize(prefix.size()));
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also catches a write that fails only
    // at the flush, such as on a full disk.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      SetError(error, "cannot write " + temporary);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::remove(temporary.c_str());
    SetError(error, "cannot replace " + file + " (" + ec.message() + ")");
    return false;
  }
  return true;
}

}  // namespace crisp::platform

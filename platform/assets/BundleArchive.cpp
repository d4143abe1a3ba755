#include "platform/assets/BundleArchive.h"

#include <zip.h>

#include <filesystem>

namespace crisp::platform {

namespace {

std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// libzip turns the entries' DOS times into time_t with mktime while it reads the central directory;
// glibc's mktime re-reads the time zone each call. One open at a time keeps those calls apart
// (reading entries needs no lock of this kind).
std::mutex& OpenLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

BundleArchive::~BundleArchive() {
  if (archive_) zip_discard(archive_);
}

std::unique_ptr<BundleArchive> BundleArchive::Open(const std::string& file, std::uint64_t offset, std::string* error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    SetError(error, "cannot read the file (" + ec.message() + ")");
    return nullptr;
  }
  if (size <= offset) {
    SetError(error, "the file is shorter than its " + std::to_string(offset) + "-byte prefix");
    return nullptr;
  }
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* source = zip_source_file_create(file.c_str(), offset, static_cast<zip_int64_t>(size - offset), &zerr);
  if (!source) {
    SetError(error, "cannot open the file (" + ZipErrorText(&zerr) + ")");
    return nullptr;
  }
  zip_t* archive = nullptr;
  {
    std::lock_guard<std::mutex> lock(OpenLock());
    archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  }
  if (!archive) {
    zip_source_free(source);
    SetError(error, "not a readable archive (" + ZipErrorText(&zerr) + ")");
    return nullptr;
  }
  zip_error_fini(&zerr);

  std::unique_ptr<BundleArchive> result(new BundleArchive());
  result->file_ = file;
  result->rangeSize_ = size - offset;
  result->archive_ = archive;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    std::string entry(name);
    if (entry.empty() || entry.back() == '/') continue;  // directories hold no asset
    if (!result->index_.emplace(entry, static_cast<std::uint64_t>(i)).second) {
      SetError(error, "the entry \"" + entry + "\" appears twice");
      return nullptr;
    }
    result->names_.push_back(std::move(entry));
  }
  return result;
}

bool BundleArchive::Read(std::string_view name, std::string& out, std::string* error) const {
  auto it = index_.find(std::string(name));
  if (it == index_.end()) {
    SetError(error, "no entry \"" + std::string(name) + "\"");
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, it->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      !(stat.valid & ZIP_STAT_COMP_SIZE)) {
    SetError(error, "the entry \"" + std::string(name) + "\" has no readable header");
    return false;
  }
  // A stored entry cannot be larger than the range; a compressed one is bounded by a fixed limit.
  const std::uint64_t limit = stat.comp_method == ZIP_CM_STORE ? rangeSize_ : MaxEntrySize;
  if (stat.size > limit || stat.size > MaxEntrySize || stat.comp_size > rangeSize_) {
    SetError(error, "the entry \"" + std::string(name) + "\" claims " + std::to_string(stat.size) +
                        " bytes, more than the file can hold");
    return false;
  }
  zip_file_t* entry = zip_fopen_index(archive_, it->second, 0);
  if (!entry) {
    SetError(error, "cannot open the entry \"" + std::string(name) + "\" (" + zip_strerror(archive_) + ")");
    return false;
  }
  out.resize(stat.size);
  zip_uint64_t done = 0;
  while (done < stat.size) {
    const zip_int64_t n = zip_fread(entry, out.data() + done, stat.size - done);
    if (n <= 0) break;
    done += static_cast<zip_uint64_t>(n);
  }
  // Reading on to the end makes libzip compare the entry's CRC-32 (a failure there is corruption);
  // one byte more than recorded means the size field lies.
  char extra = 0;
  const zip_int64_t tail = done == stat.size ? zip_fread(entry, &extra, 1) : -1;
  const std::string reason = zip_file_strerror(entry);
  zip_fclose(entry);
  if (done != stat.size || tail != 0) {
    out.clear();
    SetError(error, "the entry \"" + std::string(name) + "\" is truncated or corrupt (" + reason + ")");
    return false;
  }
  return true;
}

}  // namespace crisp::platform

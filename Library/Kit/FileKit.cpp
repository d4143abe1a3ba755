/*
 * Runs the file operations as short lambdas through kit::Guarded, whose first argument is both the
 * fallback answer and the result type. Deleting, moving, copying, reading and asking for a size
 * test for the file first and answer the fallback at once, so a missing file logs nothing. Move
 * and Copy share the preparation in Replace and differ in the transfer they pass to it. The
 * writers create the directory, then hand the complete content to io::WriteAll.
 */
#include "Library/Kit/FileKit.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "Library/Kit/Digest.h"
#include "Library/Kit/FileIO.h"
#include "Library/Kit/Guarded.h"
#include "platform/log/Debug.h"

namespace crisp {
namespace fs = std::filesystem;

namespace {

// 100-nanosecond ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochTicks = 621355968000000000;

// Replaces `to` with `from` by `transfer`, as Move and Copy share it.
template <typename Transfer>
bool Replace(const std::string& from, const std::string& to, Transfer&& transfer) {
  return kit::Guarded(false, [&] {
    if (!io::FileExists(from)) return false;
    // Deleting `to` first would delete the only copy when both name one file: it is in place.
    std::error_code unrelated;
    // The error_code overload answers false instead of throwing when `to` does not exist yet, so a
    // new destination simply carries on to the transfer.
    if (fs::equivalent(from, to, unrelated)) return true;
    if (io::FileExists(to)) fs::remove(to);
    io::CreateParentDirectory(to);
    transfer();
    return true;
  });
}

}  // namespace

bool FileKit::Delete(const std::string& name) {
  return kit::Guarded(false, [&] {
    if (!io::FileExists(name)) return false;
    fs::remove(name);
    return true;
  });
}

bool FileKit::Move(const std::string& from, const std::string& to) {
  // Tries a rename first, which moves no data, and falls back to copy and delete when the two
  // paths lie on different file systems.
  return Replace(from, to, [&] {
    std::error_code crossDevice;
    fs::rename(from, to, crossDevice);
    if (!crossDevice) return;
    // Any other error is thrown for Guarded to log, since a copy is the remedy for a cross-device
    // rename alone.
    if (crossDevice != std::errc::cross_device_link) throw fs::filesystem_error("Could not move file", from, to, crossDevice);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The time must be read while `from` still exists. The removal comes last, so a failed copy
    // leaves the source in place.
    fs::last_write_time(to, fs::last_write_time(from));
    fs::remove(from);
  });
}

bool FileKit::Copy(const std::string& from, const std::string& to) {
  return Replace(from, to, [&] {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // A copy keeps the source's last write time, so incremental directory copies see it as current.
    fs::last_write_time(to, fs::last_write_time(from));
  });
}

std::int64_t FileKit::GetFileSize(const std::string& path) {
  return kit::Guarded(std::int64_t{0}, [&] {
    if (!io::FileExists(path)) return std::int64_t{0};
    return static_cast<std::int64_t>(fs::file_size(path));
  });
}

std::string FileKit::ComputeHash(const std::string& file, std::string_view format) {
  // Catches here rather than through Guarded, so a failure is logged as a plain message and not as
  // an exception.
  try {
    return digest::FormatBytes(digest::Md5OfFile(file), format);
  } catch (const std::exception& failure) {
    platform::Debug::Log(failure.what());
  }
  return {};
}

std::string FileKit::ComputeHash(std::span<const std::uint8_t> bytes, std::string_view format) {
  return kit::Guarded(std::string(), [&] { return digest::FormatBytes(digest::Md5(bytes), format); });
}

std::string FileKit::ReadAllText(const std::string& path) { return ReadAllText(path, TextEncoding::UTF8); }

std::string FileKit::ReadAllText(const std::string& path, TextEncoding encoding) {
  return kit::Guarded(std::string(), [&] {
    if (!io::FileExists(path)) return std::string();
    return text::Decode(io::ReadAll(path), encoding);
  });
}

std::optional<FileKit::Bytes> FileKit::ReadAllBytes(const std::string& path) {
  // The return type is spelled out because the lambda returns both nullopt and a vector. nullopt
  // keeps a missing file apart from an empty one, which the empty text of ReadAllText cannot.
  return kit::Guarded(std::optional<Bytes>(), [&]() -> std::optional<Bytes> {
    if (!io::FileExists(path)) return std::nullopt;
    return io::ReadAll(path);
  });
}

bool FileKit::WriteAllText(const std::string& path, const std::string& text) {
  return WriteAllText(path, text, TextEncoding::UTF8);
}

bool FileKit::WriteAllText(const std::string& path, const std::string& text, TextEncoding encoding) {
  return kit::Guarded(false, [&] {
    io::CreateParentDirectory(path);
    // The text is encoded before WriteAll is entered, so a failing Encode leaves an existing file
    // untouched.
    io::WriteAll(path, text::Encode(text, encoding));
    return true;
  });
}

bool FileKit::WriteText(const std::string& path, const std::string& text) { return WriteAllText(path, text); }

bool FileKit::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  return kit::Guarded(false, [&] {
    io::CreateParentDirectory(path);
    io::WriteAll(path, bytes);
    return true;
  });
}

std::int64_t FileKit::GetLastWriteTime(const std::string& path) {
  return kit::Guarded(std::int64_t{0}, [&]() -> std::int64_t {
    struct stat st {};
    // There is no existence test here, so a missing file ends up in the exception log, with the
    // reason from errno.
    if (::stat(path.c_str(), &st) != 0) throw fs::filesystem_error("Could not read the last write time", path,
                                                                   std::error_code(errno, std::generic_category()));
    std::tm local{};
    std::time_t seconds = st.st_mtim.tv_sec;
    if (!localtime_r(&seconds, &local)) throw std::runtime_error("local time unavailable");
    // tm_gmtoff is the zone's offset in seconds east of UTC at the file's own time, daylight
    // saving included.
    std::int64_t localSeconds = static_cast<std::int64_t>(seconds) + local.tm_gmtoff;
    // One second is 10000000 ticks. A file written 1 second after the Unix epoch in a zone one
    // hour ahead has localSeconds 3601 and adds 36010000000 ticks; 250 further nanoseconds add 2.
    return UnixEpochTicks + localSeconds * 10000000 + st.st_mtim.tv_nsec / 100;
  });
}

}  // namespace crisp

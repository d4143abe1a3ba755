/*
 * Appends formatted log entries to a buffered file and moves the file aside once it grows past the
 * limit. Write formats into a reused buffer, adds the bytes written to a running length and
 * rotates when that length exceeds MaxFileSize. Public members that touch the file state take the
 * mutex, and the methods ending in Locked expect it to be held. The mutex is not recursive, so a
 * Locked method must not call a public member that locks.
 */
#include "Library/Core/SysLoggerFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/app/WallClock.h"

namespace crisp {

SysLoggerFile::~SysLoggerFile() { Close(); }

void SysLoggerFile::Open(std::string path) {
  std::lock_guard lock(mutex_);
  // Closing first lets Open switch an object that is already in use to another path.
  CloseLocked();
  path_ = std::move(path);
  ReopenLocked();
}

// Appends to `out` without clearing it; Write empties its buffer beforehand. It uses no member
// state, so it needs no lock.
void SysLoggerFile::FormatEntry(std::string& out, std::string_view text, std::string_view stackTrace,
                                platform::LogType type, std::string_view timeText) {
  std::string_view name = platform::LogTypeName(type);
  // "[name]" right-aligned in 10 characters; a longer tag ("[Exception]") is not cut.
  for (std::size_t width = name.size() + 2; width < 10; ++width) out += ' ';
  out += '[';
  out += name;
  out += "][";
  out += timeText;
  out += ']';
  out += text;
  out += '\n';
  if (platform::LogTypeHasStackTrace(type)) {
    out += stackTrace;
    out += '\n';
  }
}

const std::string& SysLoggerFile::TimeTextLocked() {
  // Local time only changes its text once a second; localtime is costly, so reuse the text.
  std::time_t now = std::time(nullptr);
  // The empty test covers the first call, whatever the clock says. The returned reference is valid
  // only under the lock, as a later call may rewrite the text.
  if (now != timeOfText_ || timeText_.empty()) {
    timeOfText_ = now;
    timeText_ = platform::WallClock::GeneralText(platform::WallClock::LocalTime(now));
  }
  return timeText_;
}

void SysLoggerFile::Write(std::string_view text, std::string_view stackTrace, platform::LogType type) {
  std::lock_guard lock(mutex_);
  if (fs_ == nullptr) return;
  entry_.clear();
  FormatEntry(entry_, text, stackTrace, type, TimeTextLocked());
  std::size_t written = std::fwrite(entry_.data(), 1, entry_.size(), fs_);
  length_ += static_cast<std::int64_t>(written);
  // Tested after the entry is written, so an entry is not split between files and a file may
  // exceed the limit by its last entry.
  if (length_ > MaxFileSize) RotateLocked();
}

void SysLoggerFile::RotateLocked() {
  // The stream is closed before the rename, since some platforms refuse to rename an open file,
  // and closing also writes out the buffer.
  CloseLocked();
  namespace fs = std::filesystem;
  std::string target = path_ + platform::WallClock::NowFileSuffix();
  std::error_code ec;
  // An error from `exists` counts as "not taken" and ends the search, which otherwise stops after
  // suffix 999.
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) {
    target = path_ + platform::WallClock::NowFileSuffix() + "_" + std::to_string(n);
  }
  fs::rename(path_, target, ec);  // a failed rename is ignored: the file is reopened and grows on
  ReopenLocked();
}

void SysLoggerFile::ReopenLocked() {
  fs_ = std::fopen(path_.c_str(), "ab");
  length_ = 0;
  if (fs_ == nullptr) return;
  // setvbuf has to come before any other operation on the stream.
  std::setvbuf(fs_, nullptr, _IOFBF, WriterBufferSize);
  // Seeks explicitly because the initial position of an append stream is implementation-defined.
  // Counting existing bytes means that after a failed rename the length is still over the limit,
  // so the next entry tries to rotate again.
  if (std::fseek(fs_, 0, SEEK_END) == 0) {
    long end = std::ftell(fs_);
    if (end > 0) length_ = end;
  }
}

void SysLoggerFile::CloseLocked() {
  if (fs_ != nullptr) std::fclose(fs_);  // flushes the writer; a failure is swallowed
  fs_ = nullptr;
  length_ = 0;
}

void SysLoggerFile::Flush() {
  std::lock_guard lock(mutex_);
  if (fs_ != nullptr) std::fflush(fs_);
}

void SysLoggerFile::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

bool SysLoggerFile::IsOpen() const {
  std::lock_guard lock(mutex_);
  return fs_ != nullptr;
}

std::string SysLoggerFile::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

std::int64_t SysLoggerFile::Length() const {
  std::lock_guard lock(mutex_);
  return length_;
}

}  // namespace crisp

#include "Library/Core/SysLoggerFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/app/WallClock.h"

namespace crisp {

SysLoggerFile::~SysLoggerFile() { Close(); }

void SysLoggerFile::Open(std::string path) {
  std::lock_guard lock(mutex_);
  CloseLocked();
  path_ = std::move(path);
  ReopenLocked();
}

void SysLoggerFile::FormatEntry(std::string& out, std::string_view text, std::string_view stackTrace,
                                platform::LogType type, std::string_view timeText) {
  auto it = std::back_inserter(out);
  fmt::format_to(it, "{:>10}[{}]{}\n", fmt::format("[{}]", platform::LogTypeName(type)), timeText, text);
  if (type == platform::LogType::Error || type == platform::LogType::Assert || type == platform::LogType::Exception) {
    out += stackTrace;
    out += '\n';
  }
}

void SysLoggerFile::Write(std::string_view text, std::string_view stackTrace, platform::LogType type) {
  std::lock_guard lock(mutex_);
  if (fs_ == nullptr) return;
  entry_.clear();
  FormatEntry(entry_, text, stackTrace, type, platform::WallClock::NowGeneralText());
  std::size_t written = std::fwrite(entry_.data(), 1, entry_.size(), fs_);
  length_ += static_cast<std::int64_t>(written);
  if (length_ > MaxFileSize) RotateLocked();
}

void SysLoggerFile::RotateLocked() {
  CloseLocked();
  namespace fs = std::filesystem;
  std::string target = path_ + platform::WallClock::NowFileSuffix();
  std::error_code ec;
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
  std::setvbuf(fs_, nullptr, _IOFBF, WriterBufferSize);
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

// The log file behind SysLogger: entry format, size-limited rotation and reopening.
//
// Entry: the level name in square brackets, right-aligned in 10 characters, the local time in the
// general form in square brackets, the text and a line feed; Error, Assert and Exception entries
// add the stack trace and another line feed:
//   " [Warning][2024-03-15 09:41:07]careful\n"
//   "   [Error][2024-03-15 09:41:07]broken\n<stack trace>\n"
// Rotation: after an entry, a file longer than MaxFileSize bytes (the length counts what is still
// in the writer's buffer) is closed and renamed to its path followed by "_yyyy_MMdd_HH_mm_ss"; a
// fresh file is opened at the path. Should that name already be taken (two rotations within one
// second), "_1", "_2", ... is appended rather than replacing the earlier file.
// Failures to open, close or rename are swallowed: while no file is open, entries are dropped.
//
// Threads: every member may be called from any thread; writing an entry, the size test and the
// rotation happen under one lock, so entries of different threads never interleave. The writer is
// buffered and not flushed per entry: entries reach the disk when the buffer fills, at rotation,
// on Flush and on Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/log/LogType.h"

namespace crisp {

class SysLoggerFile {
 public:
  static constexpr std::int32_t MaxFileSize = 10485760;
  static constexpr std::size_t WriterBufferSize = 64 * 1024;

  SysLoggerFile() = default;
  ~SysLoggerFile();
  SysLoggerFile(const SysLoggerFile&) = delete;
  SysLoggerFile& operator=(const SysLoggerFile&) = delete;

  // Opens `path` for appending (created if missing); a failure leaves the file closed, quietly.
  void Open(std::string path);
  void Write(std::string_view text, std::string_view stackTrace, platform::LogType type);
  void Flush();
  void Close();

  bool IsOpen() const;
  std::string path() const;
  std::int64_t Length() const;  // bytes in the file including the writer's buffer; 0 when closed

  // The entry exactly as written, for a given time text.
  static void FormatEntry(std::string& out, std::string_view text, std::string_view stackTrace,
                          platform::LogType type, std::string_view timeText);

 private:
  void ReopenLocked();
  void CloseLocked();
  void RotateLocked();
  const std::string& TimeTextLocked();

  mutable std::mutex mutex_;
  std::string path_;
  std::FILE* fs_ = nullptr;  // the stream and its buffered writer
  std::int64_t length_ = 0;
  std::string entry_;        // reused for every entry
  std::string timeText_;     // the general time text of timeOfText_
  std::time_t timeOfText_ = 0;
};

}  // namespace crisp

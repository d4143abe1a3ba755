// Whole-file operations that never throw, MD5 digests of files, zlib and LZMA compression, and
// their asynchronous variants.
//
// Failures: unless noted, an operation catches every failure, reports it to the platform's
// exception log on the calling thread and returns false, nothing or the empty text.
// Threads: every operation may run on any thread (the asynchronous variants run them on the
// shared worker pool). Nothing is shared between calls; two calls on the same file race as the
// file system lets them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Library/Kit/TextEncoding.h"
#include "Library/Kit/WaitRunOnThread.h"

namespace crisp {

class FileKit {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Wait = std::shared_ptr<WaitRunOnThread>;

  static bool Delete(const std::string& name);                        // false if it does not exist
  static bool Move(const std::string& from, const std::string& to);   // replaces `to`, makes its directory
  static bool Copy(const std::string& from, const std::string& to);   // likewise
  [[nodiscard]] static std::int64_t GetFileSize(const std::string& path);  // 0 if missing or unreadable

  // MD5 of the file, each digest byte written with `format` ("x2"); on failure the reason is
  // logged at level Log and the empty text returned.
  [[nodiscard]] static std::string ComputeHash(const std::string& file, std::string_view format);
  // MD5 of the bytes; the empty text for an unknown format.
  [[nodiscard]] static std::string ComputeHash(std::span<const std::uint8_t> bytes, std::string_view format);

  // The empty text (or nothing) for a missing file, without logging.
  [[nodiscard]] static std::string ReadAllText(const std::string& path);
  [[nodiscard]] static std::string ReadAllText(const std::string& path, TextEncoding encoding);
  [[nodiscard]] static std::optional<Bytes> ReadAllBytes(const std::string& path);

  // Create the file's directory if missing, then replace the whole file.
  static bool WriteAllText(const std::string& path, const std::string& text);
  static bool WriteAllText(const std::string& path, const std::string& text, TextEncoding encoding);
  static bool WriteText(const std::string& path, const std::string& text);
  static bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);

  // Local time as 100-nanosecond ticks since 0001-01-01; 0 on failure.
  [[nodiscard]] static std::int64_t GetLastWriteTime(const std::string& path);

  // zlib (RFC 1950) at level 9.
  static bool Compress(const std::string& source, const std::string& dest);
  static bool Uncompress(const std::string& source, const std::string& dest);
  static bool Uncompress(const std::string& dest, std::span<const std::uint8_t> bytes);

  // The LZMA file format (Library/Kit/LzmaFormat.h). Decoding creates `dest` before it reads
  // anything, so a failure leaves it partial or empty.
  static bool CompressLZMA(const std::string& source, const std::string& dest);
  static bool UncompressLZMA(const std::string& source, const std::string& dest);
  static bool UncompressLZMA(const std::string& dest, std::span<const std::uint8_t> bytes);

  // Run the operation above on the shared worker pool. When it returns false the wait object's
  // error is the message given on the operation ("Could not write bytes " + path, ...). The byte
  // and text arguments are copied.
  static Wait WriteBytesAsync(const std::string& path, std::span<const std::uint8_t> bytes);
  static Wait WriteTextAsync(const std::string& path, const std::string& text);
  static Wait CompressAsync(const std::string& source, const std::string& dest);
  static Wait UncompressAsync(const std::string& source, const std::string& dest);
  static Wait UncompressAsync(const std::string& dest, std::span<const std::uint8_t> bytes);
  static Wait CompressLZMAAsync(const std::string& source, const std::string& dest);
  static Wait UncompressLZMAAsync(const std::string& source, const std::string& dest);
  static Wait UncompressLZMAAsync(const std::string& dest, std::span<const std::uint8_t> bytes);
};

}  // namespace crisp

// Reads localization tables: lines of UTF-8 text ending at a carriage return or a line feed, and
// the key=value dictionary of a whole table. Ill-formed UTF-8 becomes U+FFFD; nothing in the bytes
// can make it fail. Any thread (one reader per thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace crisp::platform {
class TextAsset;
}

namespace crisp {

class ByteReader {
 public:
  explicit ByteReader(std::string bytes) : mBuffer(std::move(bytes)) {}
  explicit ByteReader(const platform::TextAsset* textAsset);

  bool canRead() const { return mOffset < int32_t(mBuffer.size()); }
  // The next line; with `skipEmptyLines`, control bytes (line ends, tabs, ...) before it are
  // skipped. Nothing at the end.
  std::optional<std::string> ReadLine(bool skipEmptyLines = true);
  static std::string ReadLine(std::string_view buffer, int32_t start, int32_t count);
  // The table: comments ("//") skipped, "key=value" lines, trimmed, "\n" sequences as line feeds,
  // later keys replacing earlier ones. A leading byte-order mark is skipped.
  std::unordered_map<std::string, std::string> ReadDictionary();

  std::string mBuffer;
  int32_t mOffset = 0;
};

}  // namespace crisp

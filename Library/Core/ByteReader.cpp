/*
 * Splits a byte buffer into lines and turns key=value lines into a table. Line reads and the table
 * share mOffset, so ReadDictionary starts wherever earlier reads stopped. Trimming steps over
 * whole UTF-8 characters, so multi-byte spaces go without cutting into the text.
 */
#include "Library/Core/ByteReader.h"

#include "Library/Kit/TextEncoding.h"
#include "platform/assets/TextAsset.h"

namespace crisp {

namespace {

// Length of the white-space character at `s[i]` (ASCII and the Unicode spaces), 0 when none.
size_t SpaceAt(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n') return 1;
  if (c < 0x80) return 0;
  char32_t cp = 0;
  const size_t n = text::DecodeCodePoint(s.substr(i), cp);
  if (n == 0) return 0;
  const bool space = cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
                     cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
  return space ? n : 0;
}

std::string Trim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    const size_t n = SpaceAt(s, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = s.size();
  while (end > begin) {
    // Step back over one character (its first byte is not a continuation byte).
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    // The space must fill the whole step: for a trailing U+3000, start goes back three bytes and
    // SpaceAt gives 3, so it is dropped. Stray continuation bytes make the lengths differ and end
    // the trim.
    if (SpaceAt(s, start) != end - start) break;
    end = start;
  }
  return std::string(s.substr(begin, end - begin));
}

std::string UnescapeLineFeeds(std::string value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

ByteReader::ByteReader(const platform::TextAsset* textAsset) : mBuffer(textAsset ? std::string(textAsset->bytes()) : std::string()) {}

std::string ByteReader::ReadLine(std::string_view buffer, int32_t start, int32_t count) {
  if (start < 0 || count <= 0 || size_t(start) >= buffer.size()) return {};
  return text::ToWellFormedUtf8(buffer.substr(size_t(start), size_t(count)));
}

std::optional<std::string> ByteReader::ReadLine(bool skipEmptyLines) {
  const int32_t size = int32_t(mBuffer.size());
  // Skips bytes below 0x20, so a line's leading tabs go too, not just line breaks.
  if (skipEmptyLines) {
    while (mOffset < size && static_cast<unsigned char>(mBuffer[size_t(mOffset)]) < 0x20) ++mOffset;
    if (mOffset >= size) {
      mOffset = size;
      return std::nullopt;
    }
  }
  if (mOffset >= size) return std::nullopt;
  int32_t end = mOffset;
  while (end < size && mBuffer[size_t(end)] != '\r' && mBuffer[size_t(end)] != '\n') ++end;
  std::string line = ReadLine(mBuffer, mOffset, end - mOffset);
  // Steps over one terminator only: after "ab" in "ab\r\ncd" the offset is 3, at the line feed,
  // which the next read skips or returns as an empty line. An unterminated last line leaves it at
  // size + 1, hence the >= tests.
  mOffset = end + 1;
  return line;
}

std::unordered_map<std::string, std::string> ByteReader::ReadDictionary() {
  std::unordered_map<std::string, std::string> table;
  // A byte order mark would otherwise become part of the first key, since Trim does not count it
  // as space.
  if (mOffset == 0 && mBuffer.compare(0, 3, "\xEF\xBB\xBF") == 0) mOffset = 3;
  while (canRead()) {
    std::optional<std::string> line = ReadLine();
    if (!line) break;
    const std::string_view s = *line;
    if (s.starts_with("//")) continue;
    size_t keyStart = 0;
    while (keyStart < s.size() && s[keyStart] == '=') ++keyStart;
    // Runs of equals signs count as one separator: "==a==b" gives a and b, while "a=b=c" gives a
    // and "b=c".
    const size_t equals = s.find('=', keyStart);
    if (equals == std::string_view::npos) continue;
    size_t valueStart = equals;
    while (valueStart < s.size() && s[valueStart] == '=') ++valueStart;
    if (valueStart >= s.size()) continue;
    std::string key = Trim(s.substr(keyStart, equals - keyStart));
    if (key.empty()) continue;  // a blank key names nothing
    // Trims before unescaping, so an escaped line feed at either end of the value survives. A
    // repeated key keeps its last value.
    table[std::move(key)] = UnescapeLineFeeds(Trim(s.substr(valueStart)));
  }
  return table;
}

}  // namespace crisp

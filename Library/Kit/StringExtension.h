// Extension operations on UTF-8 text. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace crisp {

class StringExtension {
 public:
  // MD5 of the UTF-8 bytes, each byte written with `format` ("x2") and concatenated; bundle
  // names are made with it.
  static std::string ComputeHash(std::string_view s, std::string_view format);
  // Each UTF-8 byte as lower-case hexadecimal without leading zero ("\n" gives "a").
  static std::string ComputeHex(std::string_view s);
  // The first character (code point) changed to lower or upper case, the rest unchanged; the
  // empty text stays empty.
  static std::string LowerFirst(std::string_view s);
  static std::string UpperFirst(std::string_view s);
};

}  // namespace crisp

// The in-process peers of the kit benchmarks: plain single-thread loops over liblzma and OpenSSL,
// reading and writing the files in 1 MiB chunks with stdio. Each returns false on any failure.
#pragma once

#include <string>

namespace crisp::bench {

// LZMA-alone decode (the 13-byte header, then the raw stream) of `packed` into `out`.
bool LibLzmaDecode(const std::string& packed, const std::string& out);
// LZMA-alone encode of `in` into `packed` with FileKit's settings: preset 6, a 4 MiB dictionary,
// lc=3 lp=0 pb=2, bt4, nice length 32, the size in the header and no end marker.
bool LibLzmaEncode(const std::string& in, const std::string& packed);
// The MD5 of `in` as 32 lowercase hex digits, empty on failure.
std::string OpenSslMd5(const std::string& in);

}  // namespace crisp::bench

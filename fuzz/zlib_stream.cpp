// zlib streams (RFC 1950). What we inflate must be what zlib's own inflate makes of the same
// bytes (trailing bytes after the stream ignored, a cut stream refused), and what we compress must
// inflate, by zlib too, to the input.
#include <zlib.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "Library/Kit/ZlibFormat.h"
#include "fuzz/support/Fuzz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t ReferenceLimit = 64u << 20;

struct Reference {
  bool asked = true;
  std::optional<Bytes> bytes;
};

Reference Inflate(std::span<const std::uint8_t> input) {
  Reference result;
  z_stream strm{};
  if (inflateInit(&strm) != Z_OK) return {false, std::nullopt};
  strm.next_in = const_cast<Bytef*>(input.data());
  strm.avail_in = static_cast<uInt>(input.size());
  Bytes out;
  std::uint8_t chunk[65536];
  while (true) {
    strm.next_out = chunk;
    strm.avail_out = sizeof chunk;
    int code = inflate(&strm, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - strm.avail_out));
    if (code == Z_STREAM_END) {
      result.bytes = std::move(out);
      break;
    }
    if (out.size() > ReferenceLimit) {
      result.asked = false;
      break;
    }
    // Z_BUF_ERROR with no input left: the stream was cut short.
    if (code != Z_OK) break;
  }
  inflateEnd(&strm);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> input(data, size);
  std::optional<Bytes> ours;
  try {
    ours = crisp::zlib::Uncompress(input);
  } catch (const std::runtime_error&) {
  }
  Reference reference = Inflate(input);
  if (reference.asked) {
    FUZZ_CHECK(ours.has_value() == reference.bytes.has_value(),
               ours ? "we inflated what zlib refuses" : "we refused what zlib inflates");
    if (ours) FUZZ_CHECK(*ours == *reference.bytes, "inflated bytes differ from zlib's");
  }

  Bytes packed = crisp::zlib::Compress(input);
  FUZZ_CHECK(crisp::zlib::Uncompress(packed) == Bytes(input.begin(), input.end()), "our round trip lost bytes");
  uLongf length = static_cast<uLongf>(size);
  Bytes unpacked(size);
  FUZZ_CHECK(uncompress(unpacked.data(), &length, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
                 length == size && unpacked == Bytes(input.begin(), input.end()),
             "zlib does not read back what we compressed");
  return 0;
}

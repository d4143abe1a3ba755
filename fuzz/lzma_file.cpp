// LZMA files (13-byte header, raw stream) as downloaded bundles and packed assemblies arrive.
// Whatever we decode, liblzma's own reader of the format must decode to the same bytes, and the
// other way round; neither may run past what the header allows.
#include <lzma.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "Library/Kit/LzmaFormat.h"
#include "fuzz/support/Fuzz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reference decoder may need no more memory than a 64 MiB dictionary; beyond that it is not
// asked (ours clamps the dictionary to the output, the reference cannot).
constexpr std::uint64_t ReferenceMemory = 80ull << 20;

struct Reference {
  bool asked = false;
  std::optional<Bytes> bytes;
};

Reference Liblzma(std::span<const std::uint8_t> file) {
  Reference result;
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&strm, ReferenceMemory) != LZMA_OK) return result;
  Bytes out;
  strm.next_in = file.data();
  strm.avail_in = file.size();
  std::uint8_t chunk[65536];
  while (true) {
    strm.next_out = chunk;
    strm.avail_out = sizeof chunk;
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - strm.avail_out));
    if (ret == LZMA_STREAM_END) {
      result.asked = true;
      result.bytes = std::move(out);
      break;
    }
    if (ret == LZMA_MEMLIMIT_ERROR || ret == LZMA_MEM_ERROR) break;  // not a question for it
    if (ret != LZMA_OK) {
      result.asked = true;
      break;
    }
  }
  lzma_end(&strm);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (crisp::fuzz::QuietLog(), true);
  (void)quiet;
  std::span<const std::uint8_t> file(data, size);
  std::optional<Bytes> ours;
  try {
    Bytes out;
    const std::uint64_t produced = crisp::lzma::Decode(file, [&](std::span<const std::uint8_t> chunk) {
      out.insert(out.end(), chunk.begin(), chunk.end());
    });
    FUZZ_CHECK(produced == out.size(), "the count returned is not what was written");
    ours = std::move(out);
  } catch (const std::runtime_error&) {
  }
  if (ours) {
    const std::int64_t field = crisp::lzma::SizeField(file);
    FUZZ_CHECK(field == crisp::lzma::UnknownSize || static_cast<std::uint64_t>(field) == ours->size(),
               "decoded size differs from the size field");
  }

  // Sizes beyond what the data can hold are refused by us before decoding, by design.
  const std::int64_t field = crisp::lzma::SizeField(file);
  const bool plausible = size >= crisp::lzma::HeaderSize &&
                         (field == crisp::lzma::UnknownSize ||
                          (field >= 0 && static_cast<std::uint64_t>(field) <=
                                             crisp::lzma::MaxDecodedSize(size - crisp::lzma::HeaderSize)));
  if (!plausible) return 0;
  Reference reference = Liblzma(file);
  if (!reference.asked) return 0;
  FUZZ_CHECK(ours.has_value() == reference.bytes.has_value(),
             ours ? "we decoded what liblzma refuses" : "we refused what liblzma decodes");
  if (ours) FUZZ_CHECK(*ours == *reference.bytes, "decoded bytes differ from liblzma's");
  return 0;
}

/*
 * Converts between plain bytes and a small header followed by a raw LZMA1 stream, using liblzma's
 * raw coders. These know nothing of the header, so it is written and parsed here: a properties
 * byte, the dictionary size in 4 bytes and the data size in 8, little-endian. Encode and Decode
 * set up the filter options, attach the whole input to a Stream and let Pump drive the coder into
 * a ByteOutput. The Sink overloads wrap the callback in a SinkOutput and use the same path.
 */
#include "Library/Kit/LzmaFormat.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace crisp::lzma {
namespace {

constexpr std::size_t ChunkSize = 1 << 20;
// Output bytes allowed for each compressed byte when MaxDecodedSize judges a size field.
constexpr std::uint64_t MaxRatio = 1 << 16;

// Owns an lzma_stream for the duration of one call.
class Stream {
 public:
  Stream() = default;
  // Not copyable, because two copies would free the same coder state.
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // lzma_end also accepts a stream that is only initialised, so this holds when setting up the
  // coder fails.
  ~Stream() { lzma_end(&strm_); }
  lzma_stream* operator->() { return &strm_; }
  lzma_stream* get() { return &strm_; }

 private:
  lzma_stream strm_ = LZMA_STREAM_INIT;
};

std::string Reason(lzma_ret ret) {
  switch (ret) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_MEMLIMIT_ERROR: return "memory limit reached";
    case LZMA_FORMAT_ERROR: return "unrecognised format";
    case LZMA_OPTIONS_ERROR: return "unsupported options";
    case LZMA_DATA_ERROR: return "compressed data is corrupt";
    // Pump supplies all the input up front and new room each round, so a lack of progress means
    // that the input ran out.
    case LZMA_BUF_ERROR: return "compressed data is truncated";
    case LZMA_PROG_ERROR: return "internal error";
    default: return fmt::format("error {}", static_cast<int>(ret));
  }
}

// Hands a sink chunks of one reused buffer, sized for the expected output.
class SinkOutput final : public io::ByteOutput {
 public:
  // Keeps a reference to the sink, which must outlive this object. The buffer stays between 4096
  // bytes and ChunkSize whatever the expectation: 100 gives 4096, and a size field of all one
  // bits, huge as unsigned, gives 1048576.
  SinkOutput(const Sink& sink, std::uint64_t expected)
      : sink_(sink), buffer_(std::clamp<std::uint64_t>(expected, 4096, ChunkSize)) {}
  std::span<std::uint8_t> Room() override { return buffer_; }
  void Commit(std::size_t bytes) override {
    // A round of Pump may produce nothing, and the sink is not called for it.
    if (bytes > 0) sink_(std::span<const std::uint8_t>(buffer_.data(), bytes));
  }

 private:
  const Sink& sink_;
  std::vector<std::uint8_t> buffer_;
};

// Runs `strm` over its whole input with LZMA_FINISH into `output`. Returns the bytes produced.
std::uint64_t Pump(lzma_stream* strm, io::ByteOutput& output, const char* what) {
  // The caller must have set next_in and avail_in to the complete input, because LZMA_FINISH tells
  // the coder that no more will follow.
  std::uint64_t produced = 0;
  for (;;) {
    std::span<std::uint8_t> room = output.Room();
    strm->next_out = room.data();
    strm->avail_out = room.size();
    lzma_ret ret = lzma_code(strm, LZMA_FINISH);
    std::size_t n = room.size() - strm->avail_out;
    // Committed before the result is checked, so bytes produced ahead of an error still reach the
    // output.
    output.Commit(n);
    produced += n;
    if (ret == LZMA_STREAM_END) return produced;
    // LZMA_OK means that the coder has more to do, so the loop goes on with fresh room.
    if (ret != LZMA_OK) throw std::runtime_error(fmt::format("LZMA {} failed: {}", what, Reason(ret)));
  }
}

void PutLittleEndian(std::uint8_t* at, std::uint64_t value, int bytes) {
  // 0x1234 in 4 bytes becomes 34 12 00 00.
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* at, int bytes) {
  std::uint64_t value = 0;
  // Starts at the highest byte and shifts it up as lower ones join: 34 12 00 00 gives 0x1234
  // again.
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

std::int64_t SizeField(std::span<const std::uint8_t> file) {
  // Data too short for a header counts as unknown size here; Decode is what rejects it.
  return file.size() < HeaderSize ? UnknownSize : static_cast<std::int64_t>(GetLittleEndian(&file[5], 8));
}

std::uint64_t MaxDecodedSize(std::size_t compressedBytes) {
  // The 16 extra bytes leave tiny inputs some allowance: 0 bytes still give 16 * 65536 = 1048576.
  return (static_cast<std::uint64_t>(compressedBytes) + 16) * MaxRatio;
}

void Encode(std::span<const std::uint8_t> input, const Sink& sink) {
  SinkOutput output(sink, input.size() + 1024);
  Encode(input, output);
}

void Encode(std::span<const std::uint8_t> input, io::ByteOutput& output) {
  lzma_options_lzma options;
  // Returns true on failure. The preset fills the whole structure, and the fields that shape the
  // output are then set explicitly.
  if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("LZMA encoder preset unavailable");
  options.dict_size = DictionarySize;
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.mode = LZMA_MODE_NORMAL;
  options.mf = LZMA_MF_BT4;
  options.nice_len = 32;
  options.depth = 0;  // the match finder's default: 16 + nice_len / 2, as the reference encoder
  options.ext_flags = 0;  // no end marker: the size field says where the data ends
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

  Stream strm;
  lzma_ret ret = lzma_raw_encoder(strm.get(), filters);
  if (ret != LZMA_OK) throw std::runtime_error(fmt::format("LZMA encoder failed: {}", Reason(ret)));

  std::array<std::uint8_t, HeaderSize> header{};
  // PropertiesByte must describe the lc, lp and pb set above, packed the way Decode unpacks them:
  // (2 * 5 + 0) * 9 + 3 = 93.
  header[0] = PropertiesByte;
  PutLittleEndian(&header[1], DictionarySize, 4);
  PutLittleEndian(&header[5], static_cast<std::uint64_t>(input.size()), 8);
  // Room() may offer less than the rest of the header, so it is copied in as many pieces as
  // needed.
  for (std::size_t written = 0; written < header.size();) {
    std::span<std::uint8_t> room = output.Room();
    std::size_t n = std::min(room.size(), header.size() - written);
    std::copy_n(header.begin() + static_cast<std::ptrdiff_t>(written), n, room.begin());
    output.Commit(n);
    written += n;
  }

  strm->next_in = input.data();
  strm->avail_in = input.size();
  Pump(strm.get(), output, "encoding");
}

std::uint64_t Decode(std::span<const std::uint8_t> file, const Sink& sink) {
  SinkOutput output(sink, static_cast<std::uint64_t>(SizeField(file)));
  return Decode(file, output);
}

std::uint64_t Decode(std::span<const std::uint8_t> file, io::ByteOutput& output) {
  if (file.size() < HeaderSize) {
    throw std::runtime_error(fmt::format("LZMA data too short: {} bytes, the header alone has {}", file.size(),
                                         HeaderSize));
  }
  unsigned properties = file[0];
  // lc has 9 possible values, lp and pb 5 each, so a valid byte is at most 224.
  if (properties >= 9 * 5 * 5) throw std::runtime_error(fmt::format("LZMA properties byte {} is invalid", properties));
  lzma_options_lzma options{};
  // For 93: lc = 93 % 9 = 3, lp = 10 % 5 = 0, pb = 93 / 45 = 2.
  options.lc = properties % 9;
  options.lp = (properties / 9) % 5;
  options.pb = properties / 45;
  // The byte can express larger sums of lc and lp than liblzma supports.
  if (options.lc + options.lp > LZMA_LCLP_MAX) {
    throw std::runtime_error(fmt::format("LZMA properties lc {} lp {} are not supported", options.lc, options.lp));
  }
  std::uint32_t dictionary = static_cast<std::uint32_t>(GetLittleEndian(&file[1], 4));
  std::int64_t size = SizeField(file);
  std::span<const std::uint8_t> stream = file.subspan(HeaderSize);

  std::uint64_t bound = MaxDecodedSize(stream.size());
  if (size < UnknownSize) throw std::runtime_error(fmt::format("LZMA size field {} is invalid", size));
  // Checked before any decoding, so an implausible size field fails without output.
  if (size != UnknownSize && static_cast<std::uint64_t>(size) > bound) {
    throw std::runtime_error(fmt::format("LZMA size field {} exceeds what {} bytes of data can hold", size,
                                         stream.size()));
  }
  // With an unknown size the bound takes its place in limiting the dictionary. A header asking for
  // 8 MiB with a size of 1000 gets LZMA_DICT_SIZE_MIN, 4096.
  std::uint64_t expected = size == UnknownSize ? bound : static_cast<std::uint64_t>(size);
  // No match reaches further back than the bytes produced so far, so a dictionary larger than the
  // output is never used; clamping it keeps a forged header from reserving gigabytes.
  options.dict_size = static_cast<std::uint32_t>(
      std::max<std::uint64_t>(LZMA_DICT_SIZE_MIN, std::min<std::uint64_t>(dictionary, expected)));
  // Accepts an end marker even when the size is known. With an unknown size, passed on as
  // UINT64_MAX, the marker is what ends the data.
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(options, size == UnknownSize ? UINT64_MAX : static_cast<std::uint64_t>(size));
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

  Stream strm;
  lzma_ret ret = lzma_raw_decoder(strm.get(), filters);
  if (ret != LZMA_OK) throw std::runtime_error(fmt::format("LZMA decoder failed: {}", Reason(ret)));
  strm->next_in = stream.data();
  strm->avail_in = stream.size();
  std::uint64_t produced = Pump(strm.get(), output, "decoding");
  if (size != UnknownSize && produced != static_cast<std::uint64_t>(size)) {
    throw std::runtime_error(fmt::format("LZMA decoding produced {} bytes instead of {}", produced, size));
  }
  return produced;
}

}  // namespace crisp::lzma

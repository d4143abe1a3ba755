/*
 * Compresses and inflates whole buffers through zlib's streaming calls. Both directions loop in
 * the same way: offer the next input slice, make sure the output has room, run zlib, then advance
 * by what it took. The output vector doubles when full and is cut to `total_out` at the end. Each
 * exit from the loops ends the stream first, which frees zlib's state.
 */
#include "Library/Kit/ZlibFormat.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace crisp::zlib {
namespace {

// zlib counts in uInt; feed larger inputs in slices of this size.
constexpr std::size_t MaxSlice = std::numeric_limits<uInt>::max() / 2;

// zlib leaves `msg` null for some errors; zError then supplies a general text for the code.
std::runtime_error Failure(const char* what, int code, const z_stream& strm) {
  return std::runtime_error(fmt::format("zlib {} failed: {}", what, strm.msg ? strm.msg : zError(code)));
}

}  // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input) {
  z_stream strm{};
  int code = deflateInit(&strm, Z_BEST_COMPRESSION);
  if (code != Z_OK) throw Failure("deflate", code, strm);
  // For input well within one slice this bound holds the whole result, so the loop normally runs
  // once; larger input relies on the doubling below.
  std::vector<std::uint8_t> out(deflateBound(&strm, static_cast<uLong>(std::min<std::size_t>(input.size(), MaxSlice))) +
                                64);
  std::size_t consumed = 0;
  for (;;) {
    std::size_t slice = std::min(input.size() - consumed, MaxSlice);
    strm.next_in = const_cast<Bytef*>(input.data() + consumed);
    strm.avail_in = static_cast<uInt>(slice);
    // Empty input counts as last at once, so it still yields a complete, valid stream.
    bool last = consumed + slice == input.size();
    // Without free output space deflate could make no progress and the loop would not end.
    if (strm.total_out == out.size()) out.resize(out.size() * 2);
    std::size_t written = strm.total_out;
    strm.next_out = out.data() + written;
    strm.avail_out = static_cast<uInt>(std::min(out.size() - written, MaxSlice));
    code = deflate(&strm, last ? Z_FINISH : Z_NO_FLUSH);
    // `avail_in` is what zlib left unread: a slice of 1000 with 200 left advances by 800.
    consumed += slice - strm.avail_in;
    if (code == Z_STREAM_END) break;
    if (code != Z_OK && code != Z_BUF_ERROR) {
      deflateEnd(&strm);
      throw Failure("deflate", code, strm);
    }
  }
  out.resize(strm.total_out);
  deflateEnd(&strm);
  return out;
}

std::vector<std::uint8_t> Uncompress(std::span<const std::uint8_t> input) {
  z_stream strm{};
  int code = inflateInit(&strm);
  if (code != Z_OK) throw Failure("inflate", code, strm);
  // Starts at four times the input, held between 4096 bytes and 64 MiB: 100 bytes of input get
  // 4096, not 400.
  std::vector<std::uint8_t> out(std::clamp<std::size_t>(input.size() * 4, 4096, 1 << 26));
  std::size_t consumed = 0;
  for (;;) {
    std::size_t slice = std::min(input.size() - consumed, MaxSlice);
    strm.next_in = const_cast<Bytef*>(input.data() + consumed);
    strm.avail_in = static_cast<uInt>(slice);
    std::size_t written = strm.total_out;
    if (written == out.size()) out.resize(out.size() * 2);
    strm.next_out = out.data() + written;
    strm.avail_out = static_cast<uInt>(std::min(out.size() - written, MaxSlice));
    std::size_t roomBefore = strm.avail_out;
    code = inflate(&strm, Z_NO_FLUSH);
    consumed += slice - strm.avail_in;
    if (code == Z_STREAM_END) break;
    // Z_BUF_ERROR alone is not fatal. It means truncation when nothing was read or written and no
    // input remains, since the output had room.
    bool progressed = slice != strm.avail_in || roomBefore != strm.avail_out;
    if (code == Z_BUF_ERROR && !progressed && consumed == input.size()) {
      inflateEnd(&strm);
      throw std::runtime_error("zlib inflate failed: compressed data is truncated");
    }
    if (code != Z_OK && code != Z_BUF_ERROR) {
      inflateEnd(&strm);
      // No preset dictionary is supplied here, so a stream that asks for one is reported as a data
      // error.
      throw Failure("inflate", code == Z_NEED_DICT ? Z_DATA_ERROR : code, strm);
    }
  }
  out.resize(strm.total_out);
  inflateEnd(&strm);
  return out;
}

}  // namespace crisp::zlib

/*
 * Decodes and encodes LZMA-alone files with liblzma and hashes files with OpenSSL, as baselines
 * for the kit benchmarks. Both LZMA functions open their files, set up an lzma_stream and hand it
 * to Code, which pumps data until the stream ends; then they free the coder with lzma_end. The
 * encoder writes the header itself and runs a raw encoder behind it, while the decoder leaves the
 * header to liblzma.
 */
#include "InProcessPeers.h"

#include <lzma.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace crisp::bench {

namespace {

constexpr std::size_t Chunk = 1 << 20;

// unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Feeds `in` through `strm` into `out` until the stream ends.
bool Code(lzma_stream* strm, std::FILE* in, std::FILE* out) {
  std::vector<std::uint8_t> input(Chunk), output(Chunk);
  lzma_action action = LZMA_RUN;
  strm->next_out = output.data();
  strm->avail_out = output.size();
  for (;;) {
    // LZMA_STREAM_INIT leaves avail_in at 0, so the first pass reads. A file of exactly 1 MiB
    // fills that read without setting end-of-file; the next read gives 0 bytes and switches to
    // LZMA_FINISH, after which no input is fetched.
    if (strm->avail_in == 0 && action == LZMA_RUN) {
      strm->next_in = input.data();
      strm->avail_in = std::fread(input.data(), 1, input.size(), in);
      if (std::ferror(in)) return false;
      if (std::feof(in)) action = LZMA_FINISH;
    }
    const lzma_ret ret = lzma_code(strm, action);
    // Flushing comes before the result checks, so the last, partly filled block is written before
    // the return.
    if (strm->avail_out == 0 || ret == LZMA_STREAM_END) {
      const std::size_t bytes = output.size() - strm->avail_out;
      if (std::fwrite(output.data(), 1, bytes, out) != bytes) return false;
      strm->next_out = output.data();
      strm->avail_out = output.size();
    }
    if (ret == LZMA_STREAM_END) return true;
    // Truncated input ends here: once finishing, a decoder that can make no progress gets
    // LZMA_BUF_ERROR.
    if (ret != LZMA_OK) return false;
  }
}

}  // namespace

bool LibLzmaDecode(const std::string& packed, const std::string& out) {
  File in(std::fopen(packed.c_str(), "rb")), target(std::fopen(out.c_str(), "wb"));
  if (!in || !target) return false;
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) return false;
  const bool ok = Code(&strm, in.get(), target.get());
  lzma_end(&strm);
  return ok;
}

bool LibLzmaEncode(const std::string& in, const std::string& packed) {
  File source(std::fopen(in.c_str(), "rb")), target(std::fopen(packed.c_str(), "wb"));
  if (!source || !target) return false;
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, 6)) return false;
  options.dict_size = 4u << 20;
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.mf = LZMA_MF_BT4;
  options.nice_len = 32;
  options.ext_flags = 0;
  const std::uint64_t size = std::filesystem::file_size(in);
  // With pb 2, lp 0 and lc 3 this is (2 * 5 + 0) * 9 + 3 = 93. Both sizes follow in little-endian
  // order, so a file of 1000 bytes gives e8 03 and six zeros.
  std::uint8_t header[13] = {static_cast<std::uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc)};
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(options.dict_size >> (8 * i));
  for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  if (std::fwrite(header, 1, sizeof header, target.get()) != sizeof header) return false;
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) return false;
  const bool ok = Code(&strm, source.get(), target.get());
  lzma_end(&strm);
  return ok;
}

std::string OpenSslMd5(const std::string& in) {
  File source(std::fopen(in.c_str(), "rb"));
  if (!source) return {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return {};
  std::vector<unsigned char> buffer(Chunk);
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), source.get())) {
    if (EVP_DigestUpdate(ctx.get(), buffer.data(), n) != 1) return {};
  }
  // fread returns 0 at the end and on an error alike, so the loop's exit alone does not prove the
  // whole file was hashed.
  if (std::ferror(source.get())) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return {};
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

}  // namespace crisp::bench

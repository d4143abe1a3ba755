// FileKit's zlib and LZMA operations.
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "Library/Kit/FileIO.h"
#include "Library/Kit/FileKit.h"
#include "Library/Kit/Guarded.h"
#include "Library/Kit/LzmaFormat.h"
#include "Library/Kit/ZlibFormat.h"

namespace crisp {
namespace {

// Creating `dest` truncates it before `source` is read: refuse when both are one file.
void RequireDistinct(const std::string& source, const std::string& dest) {
  std::error_code ignored;
  // A `dest` that does not exist yet gives false through the error_code overload and is accepted.
  // Callers have already checked that `source` exists.
  if (std::filesystem::equivalent(source, dest, ignored)) {
    throw std::invalid_argument(fmt::format("Source and destination are the same file '{}'", dest));
  }
}

// Decodes into a destination that is already created, so a failure leaves it partial or empty.
bool DecodeLzmaInto(io::PipedOutputFile& out, std::span<const std::uint8_t> data) {
  lzma::Decode(data, out);
  // Close() must come before the success answer: it raises write failures from the helper thread,
  // which the destructor would not report.
  out.Close();
  return true;
}

}  // namespace

bool FileKit::Compress(const std::string& source, const std::string& dest) {
  return kit::Guarded(false, [&] {
    if (!io::FileExists(source)) return false;
    // The source is read and compressed in memory before `dest` is opened, so both may name one
    // file. WriteAllBytes has its own guard: a write failure is logged there and arrives here as
    // false.
    return WriteAllBytes(dest, zlib::Compress(io::ReadAll(source)));
  });
}

bool FileKit::Uncompress(const std::string& source, const std::string& dest) {
  return kit::Guarded(false, [&] {
    if (!io::FileExists(source)) return false;
    // Decoding finishes before the destination is touched, so an exception from it leaves an
    // earlier `dest` as it was.
    return WriteAllBytes(dest, zlib::Uncompress(io::ReadAll(source)));
  });
}

bool FileKit::Uncompress(const std::string& dest, std::span<const std::uint8_t> bytes) {
  return kit::Guarded(false, [&] { return WriteAllBytes(dest, zlib::Uncompress(bytes)); });
}

bool FileKit::CompressLZMA(const std::string& source, const std::string& dest) {
  return kit::Guarded(false, [&] {
    io::CreateParentDirectory(dest);
    if (!io::FileExists(source)) return false;
    RequireDistinct(source, dest);
    // Read before `out` is constructed, so a failed read does not truncate an existing `dest`.
    std::vector<std::uint8_t> input = io::ReadAll(source);
    io::PipedOutputFile out(dest);
    lzma::Encode(input, out);
    out.Close();
    return true;
  });
}

bool FileKit::UncompressLZMA(const std::string& source, const std::string& dest) {
  return kit::Guarded(false, [&] {
    io::CreateParentDirectory(dest);
    if (!io::FileExists(source)) return false;
    RequireDistinct(source, dest);
    io::PipedOutputFile out(dest);
    // Unlike in CompressLZMA, `out` already exists when the source is read, which is why the two
    // paths must differ.
    return DecodeLzmaInto(out, io::ReadAll(source));
  });
}

bool FileKit::UncompressLZMA(const std::string& dest, std::span<const std::uint8_t> bytes) {
  return kit::Guarded(false, [&] {
    io::CreateParentDirectory(dest);
    // `bytes` is needed only until this call returns, as the helper thread sees just the decoded
    // output.
    io::PipedOutputFile out(dest);
    return DecodeLzmaInto(out, bytes);
  });
}

}  // namespace crisp

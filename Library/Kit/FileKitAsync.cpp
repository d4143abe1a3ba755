// FileKit's asynchronous variants: the synchronous operation on the shared worker pool, a false
// result turned into a failure the wait object records.
#include <stdexcept>
#include <vector>

#include "Library/Kit/FileKit.h"

namespace crisp {
namespace {

// Joins the two ways of reporting failure: FileKit's operations return false, while the wait
// object records an exception. The message is built by the caller before the job is queued.
template <typename Operation>
FileKit::Wait RunOrFail(std::string message, Operation operation) {
  // Both values are moved into the job, which may run after this function has returned.
  return WaitRunOnThread::Get([message = std::move(message), operation = std::move(operation)] {
    // The operation has already logged its own exception and left only false, so this throw
    // carries the general message, not the cause.
    if (!operation()) throw std::runtime_error(message);
  });
}

}  // namespace

FileKit::Wait FileKit::WriteBytesAsync(const std::string& path, std::span<const std::uint8_t> bytes) {
  // A span owns nothing, so the bytes are copied into the job and the caller may reuse its buffer
  // at once.
  return RunOrFail("Could not write bytes " + path,
                   [path, data = Bytes(bytes.begin(), bytes.end())] { return WriteAllBytes(path, data); });
}

FileKit::Wait FileKit::WriteTextAsync(const std::string& path, const std::string& text) {
  // The captures are copies, although the parameters are references that may be gone when the job
  // runs.
  return RunOrFail("Could not write text " + path, [path, text] { return WriteText(path, text); });
}

FileKit::Wait FileKit::CompressAsync(const std::string& source, const std::string& dest) {
  return RunOrFail("Could not compress " + dest, [source, dest] { return Compress(source, dest); });
}

FileKit::Wait FileKit::UncompressAsync(const std::string& source, const std::string& dest) {
  // Two captured strings select the file-to-file overload of Uncompress.
  return RunOrFail("Could not uncompress " + dest, [source, dest] { return Uncompress(source, dest); });
}

FileKit::Wait FileKit::UncompressAsync(const std::string& dest, std::span<const std::uint8_t> bytes) {
  // `data` is a vector that converts to a span, which selects the overload taking the destination
  // first.
  return RunOrFail("Could not uncompress " + dest,
                   [dest, data = Bytes(bytes.begin(), bytes.end())] { return Uncompress(dest, data); });
}

FileKit::Wait FileKit::CompressLZMAAsync(const std::string& source, const std::string& dest) {
  return RunOrFail("Could not compress lzma" + dest, [source, dest] { return CompressLZMA(source, dest); });
}

FileKit::Wait FileKit::UncompressLZMAAsync(const std::string& source, const std::string& dest) {
  // An error here does not mean that `dest` is absent, as decoding may have created it already.
  return RunOrFail("Could not uncompress lzma" + dest, [source, dest] { return UncompressLZMA(source, dest); });
}

FileKit::Wait FileKit::UncompressLZMAAsync(const std::string& dest, std::span<const std::uint8_t> bytes) {
  return RunOrFail("Could not uncompress lzma" + dest,
                   [dest, data = Bytes(bytes.begin(), bytes.end())] { return UncompressLZMA(dest, data); });
}

}  // namespace crisp

/*
 * Reads and writes whole files or streams of chunks over POSIX descriptors, and turns failed reads
 * and writes into exceptions that name the path. Larger streamed reads and piped output go through
 * a ChunkPipe, so a helper thread does the file work while the caller consumes or produces bytes.
 * A side that fails aborts the pipe to wake the other, and the helper is joined before its failure
 * is rethrown on the caller's thread. A PipedOutputFile needs Close for its last bytes to reach
 * the file.
 */
#include "Library/Kit/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "Library/Kit/ChunkPipe.h"
#include "platform/thread/Thread.h"

namespace crisp::io {
namespace {

// Chunks of a piped read: small enough to stay in the cache between reading and use.
constexpr std::size_t PipeChunkSize = 1 << 20;
// Bounds one pipe to 4 MiB of buffers; the faster side waits once they are all in use.
constexpr std::size_t PipeSlots = 4;

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  if (error == ENOENT) throw std::runtime_error(fmt::format("Could not find file '{}'.", path));
  throw std::runtime_error(fmt::format("Could not {} '{}': {}", what, path, std::strerror(error)));
}

// Closes a descriptor on every path out of a reader.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) Fail("open", path, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail("read", path, errno);
    if (S_ISDIR(st.st_mode)) Fail("read", path, EISDIR);
    size_ = static_cast<std::uint64_t>(st.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { ::close(fd_); }

  std::uint64_t Size() const { return size_; }

  // Reads up to `count` bytes; 0 at the end of the file.
  std::size_t Read(std::uint8_t* into, std::size_t count) {
    for (;;) {
      ssize_t n = ::read(fd_, into, count);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) Fail("read", path_, errno);
    }
  }

 private:
  std::string path_;
  int fd_;
  std::uint64_t size_ = 0;
};

}  // namespace

// True for anything that is not a directory, with symbolic links followed; a path that cannot be
// examined counts as missing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  InputFile file(path);
  std::vector<std::uint8_t> bytes(file.Size());
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    std::size_t n = file.Read(bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;  // the file shrank while we read it
    filled += n;
  }
  bytes.resize(filled);
  // A file that grew (or reports no size, like those under /proc) is read to its real end.
  std::uint8_t more[64 * 1024];
  while (std::size_t n = file.Read(more, sizeof more)) bytes.insert(bytes.end(), more, more + n);
  return bytes;
}

void ReadChunks(const std::string& path, const std::function<void(std::span<const std::uint8_t>)>& chunk) {
  InputFile file(path);
  // Files of at most 1 MiB are read and handled on the calling thread, without a helper; an empty
  // file gives no call of `chunk`.
  if (file.Size() <= PipeChunkSize) {
    std::vector<std::uint8_t> buffer(PipeChunkSize);
    while (std::size_t n = file.Read(buffer.data(), buffer.size())) chunk(std::span(buffer.data(), n));
    return;
  }
  // Larger files are read on a helper thread, so the copy out of the page cache overlaps `chunk`.
  ChunkPipe pipe(PipeSlots, PipeChunkSize);
  std::exception_ptr readFailure;
  platform::Thread reader([&] {
    try {
      while (Chunk* slot = pipe.AcquireEmpty()) {
        slot->size = file.Read(slot->data.data(), slot->data.size());
        if (slot->size == 0) break;
        pipe.PushFull(slot);
      }
      pipe.Finish();
    } catch (...) {
      readFailure = std::current_exception();
      pipe.Abort();
    }
  });
  reader.Start();
  try {
    while (Chunk* slot = pipe.AcquireFull()) {
      chunk(std::span(slot->data.data(), slot->size));
      pipe.Release(slot);
    }
  } catch (...) {
    pipe.Abort();
    // The reader uses locals of this function by reference, so it must have ended before the
    // exception leaves.
    reader.Join();
    throw;
  }
  // Only after the join may readFailure be read, as the reader writes it without a lock.
  reader.Join();
  if (readFailure) std::rethrow_exception(readFailure);
}

void CreateParentDirectory(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

OutputFile::OutputFile(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
  if (fd_ < 0) Fail("create", path, errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  // A write may take fewer bytes than offered: of 100, a result of 60 leaves the last 40 for the
  // next round.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write", path_, errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before closing, so that the destructor does not close the descriptor again if Fail
  // throws.
  fd_ = -1;
  if (::close(fd) != 0) Fail("write", path_, errno);
}

PipedOutputFile::PipedOutputFile(const std::string& path)
    : file_(path), pipe_(std::make_unique<ChunkPipe>(PipeSlots, PipeChunkSize)) {
  writer_ = std::make_unique<platform::Thread>([this] { WriterLoop(); });
  writer_->Start();
}

// Without a Close before it, this drops the chunks still queued or partly filled, so the file may
// end up incomplete.
PipedOutputFile::~PipedOutputFile() {
  if (writer_) {
    pipe_->Abort();
    writer_->Join();
  }
}

void PipedOutputFile::WriterLoop() {
  try {
    while (Chunk* chunk = pipe_->AcquireFull()) {
      file_.Write(std::span(chunk->data.data(), chunk->size));
      pipe_->Release(chunk);
    }
  } catch (...) {
    writeFailure_ = std::current_exception();
    // Wakes a caller blocked in Room, which then receives the stored failure.
    pipe_->Abort();
  }
}

void PipedOutputFile::RethrowWriteFailure() {
  writer_->Join();
  writer_.reset();
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  throw std::logic_error("piped output used after it stopped");
}

std::span<std::uint8_t> PipedOutputFile::Room() {
  if (!current_) {
    current_ = pipe_->AcquireEmpty();
    if (!current_) RethrowWriteFailure();
    current_->size = 0;
  }
  return std::span(current_->data.data() + current_->size, current_->data.size() - current_->size);
}

// Expects a preceding Room call and at most the bytes it offered. After 600000 bytes of a
// 1048576-byte chunk, 448576 remain; a full chunk goes to the writer at once, so the next Room
// call takes a fresh one.
void PipedOutputFile::Commit(std::size_t bytes) {
  current_->size += bytes;
  if (current_->size == current_->data.size()) {
    pipe_->PushFull(current_);
    current_ = nullptr;
  }
}

void PipedOutputFile::Close() {
  if (closed_) return;
  // Set first, so that a second call does nothing even if this one throws.
  closed_ = true;
  if (current_ && current_->size > 0) pipe_->PushFull(current_);
  current_ = nullptr;
  // The writer still drains the queued chunks, the partly filled last one included, before it
  // stops.
  pipe_->Finish();
  writer_->Join();
  writer_.reset();
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  file_.Close();
}

void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes) {
  OutputFile file(path);
  file.Write(bytes);
  file.Close();
}

}  // namespace crisp::io

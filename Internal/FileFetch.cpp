/*
 * Fetches one listed file through temporary names and gives it its final name only once its MD5
 * digest matches the list. The constructor derives the temporary paths, Start queues the static
 * Run on a worker, and the outcome comes back through a shared FetchResult. Run transfers the
 * file, then either decodes it through DigestingFile, which writes and hashes each chunk in one
 * pass, or syncs and hashes the plain download. Every failure is turned into a FetchOutcome, and
 * which temporaries are removed depends on that outcome.
 */
#include "Internal/FileFetch.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Internal/CacheFiles.h"
#include "Internal/UpdateLocations.h"
#include "Library/Kit/Digest.h"
#include "Library/Kit/LzmaFormat.h"
#include "Library/Net/FileDownloader.h"

namespace crisp {

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file counts as 0 bytes, so Run can measure the download path before the
// first attempt has created it.
std::int64_t SizeOf(const std::string& path) {
  std::error_code code;
  const auto size = fs::file_size(path, code);
  return code ? 0 : static_cast<std::int64_t>(size);
}

// The downloader reports local write failures with these words; they are not the network's fault.
bool IsLocalWriteFailure(const std::string& error) {
  // The match is on the text of the message, so it depends on the downloader's exact wording; an
  // error worded otherwise is reported as DownloadFailed.
  return error.find("Could not write") != std::string::npos || error.find("Could not open") != std::string::npos;
}

// Kept apart from the other errors so that Run can report a refused write as WriteFailed; TooLarge
// falls through to the general handler and becomes UnpackFailed.
struct WriteFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct TooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Unpacked bytes go to the file and the digest together, so the file is read once.
class DigestingFile {
 public:
  DigestingFile(const std::string& path, std::int64_t limit) : path_(path), limit_(limit) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw WriteFailure("Could not open " + path + ": " + std::strerror(errno));
    context_ = EVP_MD_CTX_new();
    if (!context_ || EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 unavailable");
  }
  // Also runs when Append throws in the middle of decoding: the descriptor is closed, but the
  // partial file stays on disk until Run removes it.
  ~DigestingFile() {
    if (fd_ >= 0) ::close(fd_);
    EVP_MD_CTX_free(context_);
  }
  DigestingFile(const DigestingFile&) = delete;
  DigestingFile& operator=(const DigestingFile&) = delete;

  void Append(std::span<const std::uint8_t> bytes) {
    // The total is raised and checked before anything is written, so a chunk that crosses the
    // limit never reaches the disk.
    written_ += static_cast<std::int64_t>(bytes.size());
    if (written_ > limit_) throw TooLarge("unpacks to more than the listed size allows");
    EVP_DigestUpdate(context_, bytes.data(), bytes.size());
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    // write may take only part of the chunk: if 60 of 100 bytes go out, data moves on by 60 and
    // the loop comes round for the remaining 40. An interrupted call is repeated with nothing
    // lost.
    while (left > 0) {
      const ssize_t count = ::write(fd_, data, left);
      if (count < 0) {
        if (errno == EINTR) continue;
        throw WriteFailure("Could not write " + path_ + ": " + std::strerror(errno));
      }
      data += count;
      left -= static_cast<std::size_t>(count);
    }
  }

  // Flushes (on this worker, only this file's data) and closes; the digest as 32 lower-case
  // hexadecimal digits.
  std::string Finish() {
    // The data has to be on disk before Run renames the file, or a power cut could leave the final
    // name on incomplete contents.
    if (::fdatasync(fd_) != 0 || ::close(fd_) != 0) {
      fd_ = -1;
      throw WriteFailure("Could not write " + path_ + ": " + std::strerror(errno));
    }
    // Marks the descriptor as closed, so the destructor does not close the same number again after
    // another thread may have been given it.
    fd_ = -1;
    digest::Md5Digest md5{};
    unsigned length = 0;
    EVP_DigestFinal_ex(context_, md5.data(), &length);
    return digest::FormatBytes(md5, "x2");
  }

 private:
  std::string path_;
  std::int64_t limit_;
  std::int64_t written_ = 0;
  int fd_ = -1;
  EVP_MD_CTX* context_ = nullptr;
};

FetchResult Fail(FetchOutcome outcome, std::string error, std::int64_t received) {
  return FetchResult{outcome, std::move(error), received};
}

}  // namespace

// Allows the listed size plus one sixty-fourth plus 64 KiB: a listed 6400 gives 6400 + 100 + 65536
// = 72036. The first operand is widened to 64 bits, so sizes near the 32-bit maximum do not
// overflow.
std::int64_t FileFetch::SizeLimit(std::int32_t listedSize) {
  return static_cast<std::int64_t>(listedSize) + listedSize / 64 + 65536;
}

// A packed entry gets two temporaries, one for the archive and one for its contents. A plain entry
// gets only the download path, and the empty unpack path is what tells Run to skip decoding.
FileFetch::FileFetch(Job job) : job_(std::move(job)), result_(std::make_shared<FetchResult>()) {
  const bool packed = FileList::IsPacked(job_.entry.name);
  downloadPath_ = job_.finalPath + std::string(packed ? UpdateFileNames::PackedSuffix : UpdateFileNames::DownloadSuffix);
  unpackPath_ = packed ? job_.finalPath + std::string(UpdateFileNames::UnpackSuffix) : std::string();
}

std::shared_ptr<WaitRunOnThread> FileFetch::Start() {
  // The task captures copies and a share of the result, not the FileFetch itself, so the worker's
  // data stays valid even if the object is destroyed first.
  return WaitRunOnThread::Get([job = job_, download = downloadPath_, unpack = unpackPath_, result = result_] {
    *result = Run(job, download, unpack);
    // Pool workers live for the process: give back OpenSSL's per-thread state after each file.
    OPENSSL_thread_stop();
  });
}

FetchResult FileFetch::Run(const Job& job, const std::string& downloadPath, const std::string& unpackPath) {
  std::error_code code;
  fs::create_directories(fs::path(job.finalPath).parent_path(), code);
  // A copy already in place with the listed digest (verified before a kill cut the run short
  // ahead of the next index write) needs no transfer.
  if (fs::is_regular_file(job.finalPath, code)) {
    try {
      if (digest::FormatBytes(digest::Md5OfFile(job.finalPath), "x2") == job.entry.hash) {
        CacheFiles::Remove(downloadPath);
        return FetchResult{FetchOutcome::Verified, "", 0};
      }
    } catch (const std::exception&) {
      // Unreadable: fetched anew below and renamed over it.
    }
  }

  // The size has to be taken before the transfer, because a kept prefix is already in the file and
  // must not be counted as received.
  const std::int64_t before = SizeOf(downloadPath);
  FileDownloader downloader = FileDownloader::Get(job.url, downloadPath);
  const bool transferred = downloader.StartDownload();
  const std::int64_t after = SizeOf(downloadPath);
  // A resume from 1000 to 1500 bytes counts 500. If the file ended up shorter, say 300 after 1000,
  // the old prefix was discarded and all 300 count as new.
  const std::int64_t received = after >= before ? after - before : after;
  if (!transferred || !downloader.error().empty()) {
    const FetchOutcome outcome =
        IsLocalWriteFailure(downloader.error()) ? FetchOutcome::WriteFailed : FetchOutcome::DownloadFailed;
    return Fail(outcome, downloader.error().empty() ? "the transfer failed" : downloader.error(), received);
  }

  // From here on the download is complete: whatever fails, its bytes are bad or unusable, so they
  // are dropped and the next attempt starts afresh instead of resuming a bad prefix.
  std::string digestText;
  std::string verifiedPath = downloadPath;
  if (!unpackPath.empty()) {
    auto packedBytes = CacheFiles::Read(downloadPath);
    if (!packedBytes) return Fail(FetchOutcome::DownloadFailed, "the download vanished: " + downloadPath, received);
    const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(packedBytes->data()),
                                              packedBytes->size());
    const std::int64_t limit = SizeLimit(job.entry.size);
    const std::int64_t declared = lzma::SizeField(image);
    try {
      // Rejects an oversized archive from its header, before any output file is created. A header
      // that gives no size passes here and is held to the same limit by Append as the bytes
      // arrive.
      if (declared != lzma::UnknownSize && (declared < 0 || declared > limit)) {
        throw TooLarge("declares " + std::to_string(declared) + " bytes, listed " + std::to_string(job.entry.size));
      }
      DigestingFile output(unpackPath, limit);
      lzma::Decode(image, [&output](std::span<const std::uint8_t> chunk) { output.Append(chunk); });
      digestText = output.Finish();
    } catch (const WriteFailure& failure) {
      CacheFiles::Remove(unpackPath);
      return Fail(FetchOutcome::WriteFailed, failure.what(), received);
    } catch (const std::exception& failure) {
      CacheFiles::Remove(unpackPath);
      CacheFiles::Remove(downloadPath);
      return Fail(FetchOutcome::UnpackFailed, failure.what(), received);
    }
    verifiedPath = unpackPath;
  } else {
    std::string error;
    // A plain file is synced here, as Finish does for an unpacked one, so its data is on disk
    // before the rename.
    if (!CacheFiles::Sync(downloadPath, &error)) return Fail(FetchOutcome::WriteFailed, error, received);
    try {
      digestText = digest::FormatBytes(digest::Md5OfFile(downloadPath), "x2");
    } catch (const std::exception& failure) {
      return Fail(FetchOutcome::WriteFailed, failure.what(), received);
    }
  }

  // For a packed entry the listed digest is that of the unpacked contents, not of the archive. The
  // comparison is of text, so both sides have to be lower-case hexadecimal.
  if (digestText != job.entry.hash) {
    CacheFiles::Remove(downloadPath);
    if (!unpackPath.empty()) CacheFiles::Remove(unpackPath);
    return Fail(FetchOutcome::HashMismatch, "digest " + digestText + ", listed " + job.entry.hash, received);
  }
  std::string error;
  if (!CacheFiles::Promote(verifiedPath, job.finalPath, &error, false)) {
    if (!unpackPath.empty()) CacheFiles::Remove(unpackPath);
    return Fail(FetchOutcome::WriteFailed, error, received);
  }
  // For a plain entry the download itself was renamed, so only a packed entry still has an archive
  // to remove.
  if (!unpackPath.empty()) CacheFiles::Remove(downloadPath);
  return FetchResult{FetchOutcome::Verified, "", received};
}

}  // namespace crisp

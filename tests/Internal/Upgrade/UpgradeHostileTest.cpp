/*
 * Serves damaged, forged or cut content to the updater and checks that it is refused, that nothing
 * unverified appears under a final name in the cache, and that the update completes once good
 * content returns. Most tests start with Prepare, which installs one publication and serves a
 * newer one, and then overwrite single files in the server's directory or in the cache. Two tests
 * replace nginx with a small file server that can drop connections and counts requests.
 */
#include <atomic>
#include <filesystem>

#include "UpgradeFixture.h"
#include "Internal/CacheFiles.h"
#include "Internal/FileFetch.h"
#include "Library/Kit/LzmaFormat.h"
#include "common/RangeFileServer.h"

namespace crisp::testing {
namespace {

namespace fs = std::filesystem;

const Files Base{{"a.ab", UpdateContent::Payload(30000, 1)}, {"ABManifest.abmanifest", "{}"}};
// Against Base, all three files need fetching: a.ab and the manifest have changed and b.ab is new.
const Files Next{{"a.ab", UpdateContent::Payload(60000, 2)}, {"b.ab", UpdateContent::Payload(20000, 3)},
                 {"ABManifest.abmanifest", "{\"n\":1}"}};

std::string Read(const fs::path& path) { return CacheFiles::Read(path.string()).value_or(""); }
// The assertion ends only this helper; the calling test is marked as failed but carries on.
void WriteFile(const fs::path& path, const std::string& bytes) { ASSERT_TRUE(CacheFiles::Replace(path.string(), bytes, nullptr)); }

class UpgradeHostile : public UpgradeFixture {
 protected:
  // Installs Base, serves Next; with a key both are signed and the key is set.
  void Prepare(bool signedContent) {
    std::string key;
    if (signedContent) {
      // Holds the path of the private key file; the public half returned by Keygen goes to the
      // updater. If it stays empty, both publications are unsigned.
      key = (work / "key.pem");
      upgrade->publicKey = UpdateContent::Keygen(key);
    }
    Install(Publish(Base, "1.0.5", key));
    next = Publish(Next, "1.0.6", key);
    Serve(next);
  }
  // Every file under its final name in the cache matches the index, the served or the packaged list.
  void ExpectOnlyVerifiedFiles() {
    const auto served = FileList::ParseServerList(Read(next / "server/StreamingAssets/AB/files.txt")).value_or(std::vector<FileEntry>{});
    // A name may have several acceptable digests, because a file can rightly still be the packaged
    // version while the server already lists a newer one.
    std::map<std::string, std::set<std::string>> good;
    for (const auto& e : Index()) good[e.name].insert(e.hash);
    for (const auto& e : served) good[e.name].insert(e.hash);
    for (const auto& e : FileList::ParseIndex(Read(packaged.path() / "AB/files.txt"))) good[e.name].insert(e.hash);
    for (auto& f : fs::recursive_directory_iterator(persistent.path() / "AB")) {
      const std::string name = fs::relative(f.path(), persistent.path() / "AB").generic_string();
      // Work in progress and the three bookkeeping files are passed over, as the lists hold no
      // digests for them.
      if (!f.is_regular_file() || UpdateFileNames::IsTemporary(name) || name == "files.txt" || name == "version.txt" ||
          name == "sign.txt") {
        continue;
      }
      // Looking up an unlisted name creates an empty set, so a file that no list mentions fails
      // here too.
      EXPECT_TRUE(good[name].count(CacheRepair::DigestOf(f.path().string()))) << "unverified " << name;
    }
  }
  fs::path next;
};

TEST_F(UpgradeHostile, SignedListsVerifyAndUnsignedContentIsWarnedOnce) {
  Prepare(true);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  EXPECT_FALSE(log.ContainsPart("unverified"));

  // Without a public key the content is accepted unverified. The two checks that follow must
  // together leave a single warning, not one each.
  upgrade->publicKey.clear();
  EXPECT_EQ(Check(), CheckUpdateResult::AssetsUpdate);  // the local version is the packaged one
  EXPECT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  int warnings = 0;
  for (const auto& text : log.Texts(platform::LogType::Warning)) warnings += text.find("unverified") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(UpgradeHostile, AForgedMissingOrReplayedSignatureIsAFailedFetch) {
  Prepare(true);
  const fs::path ab = ServerFile("");
  const std::string version = Read(ab / "version.txt"), versionSig = Read(ab / "version.txt.sig");

  // A well-formed version with a higher build, still beside the signature of the original text.
  WriteFile(ab / "version.txt", R"({"major":1,"minor":0,"patch":0,"build":9,"revision":0,"time":""})");
  EXPECT_EQ(Check(), CheckUpdateResult::Failure);
  EXPECT_TRUE(log.ContainsPart("Signature check failed for " + upgrade->root + "/version.txt"));
  fs::remove(ab / "version.txt.sig");
  // The genuine text is back but its signature file is gone, which must fail in the same way.
  WriteFile(ab / "version.txt", version);
  EXPECT_EQ(Check(), CheckUpdateResult::Failure);
  WriteFile(ab / "version.txt.sig", versionSig);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);

  // A tampered list, then an old signed list replayed under the newer signed version.
  const std::string list = Read(ab / "files.txt");
  // The added line is valid by the list's own rules, so the signature is the sole ground for
  // refusing it.
  WriteFile(ab / "files.txt", list + "evil.bin|0123456789abcdef0123456789abcdef|1\r\n");
  EXPECT_EQ(Download(), false);
  EXPECT_TRUE(log.ContainsPart("Signature check failed for " + upgrade->root + "/files.txt"));
  const std::string key = (work / "key.pem");
  const auto old = Publish(Next, "1.0.5", key);  // the same files signed for build 5
  WriteFile(ab / "files.txt", Read(old / "server/StreamingAssets/AB/files.txt"));
  WriteFile(ab / "files.txt.sig", Read(old / "server/StreamingAssets/AB/files.txt.sig"));
  // The list and its signature belong together and come from the right key, yet they were made for
  // build 5 while the checked version is build 6. The list signature is therefore tied to the
  // version.
  EXPECT_EQ(Download(), false);
  EXPECT_FALSE(fs::exists(CachePath("b.ab")));

  Serve(next);
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(Cached("b.ab"), Next.at("b.ab"));
}

TEST_F(UpgradeHostile, PagesThatAreNoVersionOrListAreFailures) {
  Prepare(false);
  const fs::path ab = ServerFile("");
  const std::string version = Read(ab / "version.txt");
  // The second page is proper JSON but lacks major and minor, which a remote version must have.
  for (const char* page : {"<html>Sign in to the hotel Wi-Fi</html>", R"({"build":7})", ""}) {
    WriteFile(ab / "version.txt", page);
    EXPECT_EQ(Check(), CheckUpdateResult::Failure) << page;
  }
  WriteFile(ab / "version.txt", version);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);

  const std::string list = Read(ab / "files.txt");
  // Three of the four pages are the good list plus one bad line, so they show that a single line
  // rejects the whole list before any file is fetched.
  for (const std::string& bad : {std::string("<html><body>502 Bad Gateway</body></html>"),
                                 list + "../../escape.bin|0123456789abcdef0123456789abcdef|1\r\n",
                                 list + "/etc/passwd|0123456789abcdef0123456789abcdef|1\r\n",
                                 list + "a.ab|0123456789abcdef0123456789abcdef|-5\r\n"}) {
    WriteFile(ab / "files.txt", bad);
    // Cleared in each round so that the message found below comes from this page and not from the
    // previous one.
    log.Clear();
    EXPECT_EQ(Download(), false) << bad;
    EXPECT_TRUE(log.ContainsPart("Could not download url " + upgrade->root + "/files.txt")) << bad;
  }
  EXPECT_FALSE(fs::exists(persistent.path() / "escape.bin"));
  EXPECT_FALSE(fs::exists(CachePath("b.ab")));
}

TEST_F(UpgradeHostile, CorruptBytesAndWrongDigestsNeverBecomeVisibleAndHealWhenFixed) {
  Prepare(false);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  const fs::path packed = ServerFile("b.ab.zip");
  const std::string good = Read(packed);
  std::string corrupt = good;
  // XOR with a non-zero value is certain to change the byte, whatever it was.
  corrupt[corrupt.size() / 2] ^= 0x55;
  WriteFile(packed, corrupt);
  WriteFile(ServerFile("ABManifest.abmanifest"), "{\"forged\":1}");

  std::optional<bool> done;
  upgrade->DownloadFileList([&](bool ok) { done = ok; });
  ASSERT_TRUE(StepUntil([&] {
    // A changed byte may break the decoding or may decode to other content, so either message is
    // accepted for b.ab. The manifest is not packed and can only fail its digest.
    return (log.ContainsPart("Uncompress failed b.ab") || log.ContainsPart("Check hash failed b.ab")) &&
           log.ContainsPart("Check hash failed ABManifest.abmanifest");
  }, 0.05));
  StepFrames(20, 0.05);
  EXPECT_FALSE(done.has_value());  // retried, never completed
  // Fetched again and again, each time said so.
  EXPECT_TRUE(StepUntil([&] {
    int mismatches = 0;
    for (const auto& text : log.Texts(platform::LogType::Error)) mismatches += text == "Check hash failed ABManifest.abmanifest ";
    return mismatches >= 3;
  }, 0.05));
  EXPECT_FALSE(done.has_value());
  EXPECT_FALSE(fs::exists(CachePath("b.ab")));
  // The packaged manifest stays in place until a verified one can replace it.
  EXPECT_EQ(Cached("ABManifest.abmanifest"), "{}");
  ExpectOnlyVerifiedFiles();

  // The same download is still running; it picks up the repaired files by itself and reports
  // success through the original callback.
  Serve(next);
  ASSERT_TRUE(StepUntil([&] { return done.has_value(); }, 0.05));
  EXPECT_TRUE(*done);
  EXPECT_EQ(Cached("b.ab"), Next.at("b.ab"));
  EXPECT_EQ(Cached("ABManifest.abmanifest"), Next.at("ABManifest.abmanifest"));
}

TEST_F(UpgradeHostile, AnLzmaBombStopsAtTheListedSize) {
  Prepare(false);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  // 64 MB of zeros packs into a few kilobytes; the list says 20000 bytes.
  std::string bomb;
  const std::vector<std::uint8_t> zeros(64 << 20, 0);
  lzma::Encode(zeros, [&](std::span<const std::uint8_t> c) { bomb.append(reinterpret_cast<const char*>(c.data()), c.size()); });
  std::string undeclared = bomb;
  // Bytes 5 to 12 of an LZMA header hold the unpacked size, and eight 0xff bytes mean that it is
  // unknown. The first file can thus be refused by its declared 64 MB, the second only by counting
  // output.
  for (int i = 5; i < 13; ++i) undeclared[i] = '\xff';  // unknown size: caught while decoding

  for (const std::string& file : {bomb, undeclared}) {
    WriteFile(ServerFile("b.ab.zip"), file);
    FileFetch fetch({{"b.ab", Next.size() ? FileList::ParseServerList(Read(ServerFile("files.txt")))->at(1).hash : "", 20000},
                     upgrade->root + "/b.ab.zip", CachePath("b.ab")});
    // Called directly, without the updater around it, so each file gets one attempt and the
    // outcome can be read at once.
    const FetchResult result = FileFetch::Run(fetch.job(), fetch.downloadPath(), fetch.unpackPath());
    EXPECT_EQ(result.outcome, FetchOutcome::UnpackFailed) << result.error;
    EXPECT_FALSE(fs::exists(CachePath("b.ab")));
    EXPECT_FALSE(fs::exists(fetch.unpackPath()));
    EXPECT_FALSE(fs::exists(fetch.downloadPath()));  // no resume of a bad file
  }
}

TEST_F(UpgradeHostile, RepairCacheDropsWhatDoesNotMatchAndTheNextUpdateRefetchesIt) {
  Prepare(false);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  // One file no longer matches its digest, and two leftovers carry temporary endings. The good
  // b.ab itself stays untouched beside the stray b.ab.zip.
  WriteFile(CachePath("a.ab"), "bit rot");
  WriteFile(CachePath("b.ab.zip"), "stray");
  WriteFile(CachePath("x.ab.unpack"), "stray");
  const CacheRepairReport report = upgrade->RepairCache();
  EXPECT_EQ(report.removedMismatched, 1);
  // Dropping the entry is what brings the file back: the next download sees a.ab as absent from
  // the index and fetches that one file, hence the count of 1 below.
  EXPECT_EQ(report.droppedEntries, 1);  // the package has another a.ab
  EXPECT_EQ(report.removedTemporaries, 2);
  EXPECT_TRUE(report.indexRewritten);
  EXPECT_FALSE(fs::exists(CachePath("a.ab")));
  EXPECT_TRUE(Temporaries().empty());
  for (const auto& e : Index()) EXPECT_NE(e.name, "a.ab");

  EXPECT_TRUE(upgrade->RepairCache().clean());
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  EXPECT_EQ(Cached("a.ab"), Next.at("a.ab"));
  EXPECT_EQ(upgrade->count(), 1);
}

TEST_F(UpgradeHostile, MalformedIndexLinesAreSkippedWithAWarningAndFetchedAgain) {
  Prepare(false);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  // The first added line has no fields and the second has a digest that is not hex. Since the
  // second is skipped, b.ab counts as new and is fetched.
  WriteFile(CachePath("files.txt"), Cached("files.txt") + "garbage without fields\nb.ab|nothex|12\n");
  ASSERT_EQ(Download(), true);
  EXPECT_TRUE(log.ContainsPart("Skipped a malformed line of the local file index, line"));
  // The manifest, a.ab and b.ab, one entry each.
  EXPECT_EQ(Index().size(), 3u);
}

TEST_F(UpgradeHostile, ConnectionsDroppedMidBodyAreRetriedWithBackoffAndResumed) {
  Prepare(false);
  // Declared before the server, whose handler refers to it, so that it is destroyed after the
  // server.
  std::atomic<int> drops{2};
  RangeFileServer server(nginx.Root(), [&](const std::string& target) {
    // Only requests for a.ab.zip use up the counter, as the name is tested first. fetch_sub
    // returns the old value, so 2 and 1 drop the connection and the third request gets through.
    const bool drop = target.find("/a.ab.zip") != std::string::npos && drops.fetch_sub(1) > 0;
    return drop ? RangeFileServer::Fault::DropMidBody : RangeFileServer::Fault::None;
  });
  upgrade->cdn = server.Url("");
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  EXPECT_TRUE(log.ContainsPart("Could not download url " + upgrade->root + "/a.ab.zip"));
  EXPECT_TRUE(log.ContainsPart("Resume download"));
  EXPECT_EQ(Cached("a.ab"), Next.at("a.ab"));
  ExpectOnlyVerifiedFiles();
}

TEST_F(UpgradeHostile, AFailedCheckWaitsItsBackoffBeforeAskingTheServerAgain) {
  Install(Publish(Base, "1.0.5"));
  TempDir empty;
  // Serves an empty directory, so the request for version.txt ends in a 404.
  RangeFileServer server(empty.path());
  upgrade->cdn = server.Url("");
  upgrade->retryDelayMin = 2.0f;
  upgrade->retryDelayMax = 4.0f;
  EXPECT_EQ(Check(), CheckUpdateResult::Failure);
  EXPECT_TRUE(log.ContainsPart("Could not load " + upgrade->root + "/version.txt: HTTP/1.1 404"));
  // Taken after the first failure, so the comparisons below count just the requests of the second
  // check.
  const std::size_t asked = server.Requests().size();
  std::optional<CheckUpdateResult> again;
  upgrade->CheckUpdate([&](CheckUpdateResult r) { again = r; });
  StepFrames(10, 0.05);  // half a second: still within the first delay (1 to 2 s)
  EXPECT_EQ(server.Requests().size(), asked);
  ASSERT_TRUE(StepUntil([&] { return again.has_value(); }, 0.05));
  EXPECT_EQ(*again, CheckUpdateResult::Failure);
  // Exactly one more request: the second check waits out its delay and asks once, without retrying
  // by itself.
  EXPECT_EQ(server.Requests().size(), asked + 1);
}

}  // namespace
}  // namespace crisp::testing

/*
 * Runs the updater from start to finish with well-formed content: a package is installed, a newer
 * publication is served, a check decides what to do, and a download brings the cache up to date.
 * Assertions look at the cached bytes, the local index, the log lines and the progress counters.
 * Further tests cover a reinstall over an older cache, resuming a partial transfer, quitting
 * midway, and settings taken from a service template. The check comes before the first download in
 * each flow.
 */
#include <filesystem>
#include <fstream>

#include "UpgradeFixture.h"
#include "Internal/CacheFiles.h"
#include "Internal/Version.h"

namespace crisp::testing {
namespace {

namespace fs = std::filesystem;

// Two packed bundles of 40000 and 30000 bytes, the manifest, and a plain file that is transferred
// unpacked.
const Files BaseFiles{{"a.ab", UpdateContent::Payload(40000, 1)},
                      {"dir/b.ab", UpdateContent::Payload(30000, 2)},
                      {"ABManifest.abmanifest", "{\"bundles\":[\"a.ab\",\"dir/b.ab\"]}"},
                      {"data.bin", "plain data"}};

// Takes its argument by value, so BaseFiles stays as it is. Against BaseFiles exactly three files
// differ: a.ab and the manifest are altered and c.ab is new, while dir/b.ab and data.bin are the
// same.
Files Changed(Files files) {
  files["a.ab"] = UpdateContent::Payload(50000, 11);
  files["c.ab"] = UpdateContent::Payload(20000, 12);
  files["ABManifest.abmanifest"] = "{\"bundles\":[\"a.ab\",\"dir/b.ab\",\"c.ab\"]}";
  return files;
}

class UpgradeFlow : public UpgradeFixture {};

TEST_F(UpgradeFlow, FreshInstallCopiesThePackagedFilesAndFindsNoUpdate) {
  const auto out = Publish(BaseFiles, "1.0.5");
  Install(out);
  Serve(out);
  EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
  EXPECT_TRUE(log.Contains("reinstall... "));
  // The third number of a published version is the build, not the patch, so "1.0.5" reads as
  // [1.0.0] with b:5.
  EXPECT_TRUE(log.Contains("[1.0.0][][r:0][b:5] -> [1.0.0][][r:0][b:5] "));
  for (const char* name : {"sign.txt", "version.txt", "files.txt", "ABManifest.abmanifest"}) {
    // The fallback "?" makes an absent packaged file fail the comparison; an empty fallback would
    // equal the empty text that Cached returns for an absent file.
    EXPECT_EQ(Cached(name), CacheFiles::Read((out / "packaged/AB" / name).string()).value_or("?")) << name;
  }
  EXPECT_EQ(upgrade->localVersion().build, 5);

  // Drops the line of the first check, which would otherwise satisfy the search below.
  log.Clear();
  EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
  EXPECT_FALSE(log.Contains("reinstall... "));  // the cache sign matches now
}

TEST_F(UpgradeFlow, VersionDecisions) {
  Install(Publish(BaseFiles, "1.0.5"));
  // Only a higher build gives an assets update. A higher major or minor asks for a new
  // application, and an equal or older version means nothing to do. No case downloads, so the
  // local version stays 1.0.5 throughout.
  struct Case {
    const char* remote;
    CheckUpdateResult expected;
  } cases[] = {{"1.0.5", CheckUpdateResult::NoUpdate},
               {"1.0.4", CheckUpdateResult::NoUpdate},
               {"1.0.6", CheckUpdateResult::AssetsUpdate},
               {"1.1.0", CheckUpdateResult::HasNewVersion},
               {"2.0.9", CheckUpdateResult::HasNewVersion}};
  for (const Case& c : cases) {
    Serve(Publish(BaseFiles, c.remote));
    EXPECT_EQ(Check(), c.expected) << c.remote;
  }
}

TEST_F(UpgradeFlow, NoServerMeansNoUpdateWithoutRequests) {
  Install(Publish(BaseFiles, "1.0.5"));
  upgrade->cdn.clear();
  EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
  EXPECT_FALSE(log.ContainsPart("http://"));
}

TEST_F(UpgradeFlow, AssetsUpdateDownloadsOnlyChangedFilesVerifiedAndPacked) {
  Install(Publish(BaseFiles, "1.0.5"));
  const auto next = Publish(Changed(BaseFiles), "1.0.6");
  Serve(next);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);

  // Packed files are requested with ".zip" added to their name; the manifest is requested under
  // its own name.
  EXPECT_TRUE(log.Contains("Download url: " + upgrade->root + "/a.ab.zip "));
  EXPECT_TRUE(log.Contains("Download url: " + upgrade->root + "/c.ab.zip "));
  EXPECT_TRUE(log.Contains("Download url: " + upgrade->root + "/ABManifest.abmanifest "));
  EXPECT_FALSE(log.ContainsPart("dir/b.ab"));  // unchanged
  EXPECT_FALSE(log.ContainsPart("data.bin"));
  EXPECT_EQ(Cached("a.ab"), Changed(BaseFiles).at("a.ab"));
  EXPECT_EQ(Cached("c.ab"), Changed(BaseFiles).at("c.ab"));
  EXPECT_EQ(Cached("ABManifest.abmanifest"), Changed(BaseFiles).at("ABManifest.abmanifest"));
  // An unchanged bundle is not copied into the cache, since the packaged one still serves.
  EXPECT_FALSE(fs::exists(CachePath("dir/b.ab")));
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_EQ(upgrade->count(), 3);
  EXPECT_EQ(upgrade->download(), upgrade->total());
  // The total adds up the listed, unpacked sizes rather than the bytes transferred, so the packed
  // size of a.ab plays no part in it.
  EXPECT_EQ(upgrade->total(), 50000 + 20000 + int(Changed(BaseFiles).at("ABManifest.abmanifest").size()));
  EXPECT_FLOAT_EQ(upgrade->progress(), 1.0f);

  // The index now holds every server entry, the untouched ones included.
  const auto server = *FileList::ParseServerList(*CacheFiles::Read((next / "server/StreamingAssets/AB/files.txt").string()));
  EXPECT_TRUE(FileList::Changed(server, Index()).empty());
  EXPECT_EQ(Cached("version.txt"), Version::Parse(R"({"major":1,"minor":0,"build":6})", true)->ToJson());
  EXPECT_EQ(upgrade->localVersion().build, 6);

  // A second download finds nothing, starts no batch and still rewrites the version.
  std::filesystem::remove(CachePath("version.txt"));
  log.Clear();
  ASSERT_EQ(Download(), true);
  EXPECT_EQ(upgrade->total(), 0);
  EXPECT_FALSE(log.ContainsPart("Download url: "));
  EXPECT_TRUE(fs::exists(CachePath("version.txt")));
}

TEST_F(UpgradeFlow, ReinstallRemovesCachedFilesThatWouldShadowTheNewPackage) {
  Install(Publish(BaseFiles, "1.0.5"));
  Serve(Publish(Changed(BaseFiles), "1.0.6"));
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  ASSERT_TRUE(fs::exists(CachePath("a.ab")));

  // A new application package ships other content under the same names.
  Files shipped = BaseFiles;
  // 45000 bytes, unlike both the 40000 of the first package and the 50000 now in the cache, so the
  // cached a.ab matches neither the new package nor its index.
  shipped["a.ab"] = UpdateContent::Payload(45000, 21);
  const auto package = Publish(shipped, "1.1.0");
  Install(package);
  Serve(package);
  // Package and server are now both 1.1.0, so the check reinstalls and then finds nothing newer.
  EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
  EXPECT_TRUE(log.Contains("reinstall... "));
  EXPECT_FALSE(fs::exists(CachePath("a.ab")));  // would have shadowed the packaged one
  EXPECT_TRUE(fs::exists(CachePath("c.ab")));   // not in the new index: left alone
  EXPECT_EQ(Cached("files.txt"), *CacheFiles::Read((package / "packaged/AB/files.txt").string()));
}

TEST_F(UpgradeFlow, FilesOfSizeZeroStillDownload) {
  Install(Publish({{"x.bin", "x"}}, "1.0.1"));
  Serve(Publish({{"x.bin", "x"}, {"empty.ab", ""}, {"empty.bin", ""}}, "1.0.2"));
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  // A total of 0 does not mean there is nothing to fetch: two empty files are due here, so the
  // decision to start must rest on the number of files, not on their bytes.
  EXPECT_EQ(upgrade->total(), 0);
  EXPECT_EQ(upgrade->count(), 2);
  EXPECT_TRUE(fs::exists(CachePath("empty.ab")));
  EXPECT_TRUE(fs::exists(CachePath("empty.bin")));
}

TEST_F(UpgradeFlow, FiveFilesOnEightProcessorsAllArriveInTheSpecifiedSlices) {
  // Half-open ranges running from i*5/8 to (i+1)*5/8 in integer division. For i = 4 that is 20/8 =
  // 2 to 25/8 = 3, one file; for i = 2 it is 10/8 = 1 to 15/8 = 1, an empty slice. Each range
  // begins where the previous one ends, so no file is left out or fetched twice.
  const std::pair<std::size_t, std::size_t> expected[] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 5}};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(MgrUpgrade::BatchSlice(5, 8, i), expected[i]) << i;

  Install(Publish({{"keep.bin", "k"}}, "1.0.1"));
  Files five;
  // Sizes and contents differ from file to file, so bytes stored under the wrong name would be
  // noticed.
  for (int i = 0; i < 5; ++i) five["f" + std::to_string(i) + ".ab"] = UpdateContent::Payload(5000 + i, 30 + i);
  Serve(Publish(five, "1.0.2"));
  upgrade->processorCount = 8;
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  EXPECT_EQ(upgrade->count(), 5);
  for (const auto& [name, bytes] : five) EXPECT_EQ(Cached(name), bytes);
}

TEST_F(UpgradeFlow, IndexIsWrittenEveryTwentyFilesAndAtTheEnd) {
  Install(Publish({{"keep.bin", "k"}}, "1.0.1"));
  Files many;
  for (int i = 0; i < 41; ++i) many["m" + std::to_string(i) + ".bin"] = "file " + std::to_string(i);
  Serve(Publish(many, "1.0.2"));
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_EQ(Download(), true);
  // 41 files give a write after the 20th, one after the 40th and one at the end.
  EXPECT_EQ(upgrade->indexWrites(), 3);
  // The 41 downloaded files plus keep.bin, which the server no longer lists but whose entry stays
  // in the index.
  EXPECT_EQ(Index().size(), 42u);
}

TEST_F(UpgradeFlow, AnInterruptedTransferResumesFromItsPrefix) {
  Install(Publish(BaseFiles, "1.0.5"));
  const auto next = Publish(Changed(BaseFiles), "1.0.6");
  Serve(next);
  // What a cut transfer left behind: the first half of the packed file, newer than the server's.
  const std::string packed = *CacheFiles::Read(ServerFile("a.ab.zip").string());
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  // The prefix is planted under the packed name, which is where the download looks for something
  // to continue.
  ASSERT_TRUE(CacheFiles::Replace(CachePath("a.ab.zip"), packed.substr(0, packed.size() / 2), nullptr));
  ASSERT_EQ(Download(), true);
  EXPECT_TRUE(log.ContainsPart("Resume download"));
  // The unpacked content can only be right if the planted half and the fetched remainder were
  // joined at the correct offset.
  EXPECT_EQ(Cached("a.ab"), Changed(BaseFiles).at("a.ab"));
  EXPECT_FALSE(fs::exists(CachePath("a.ab.zip")));
}

TEST_F(UpgradeFlow, ProgressReportsRateAndTimeLeft) {
  Install(Publish({{"keep.bin", "k"}}, "1.0.1"));
  Files many;
  for (int i = 0; i < 8; ++i) many["p" + std::to_string(i) + ".ab"] = UpdateContent::Payload(20000, 40 + i);
  Serve(Publish(many, "1.0.2"));
  // One worker keeps the download going over more frames, giving the test a chance to observe it
  // midway.
  upgrade->processorCount = 1;
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  std::optional<bool> done;
  upgrade->DownloadFileList([&](bool ok) { done = ok; });
  ASSERT_TRUE(StepUntil([&] { return upgrade->count() >= 2 || done; }, 0.05));
  // The rate is checked only while work remains, as a fast run may already have ended by the time
  // the wait returns.
  if (!done) {
    EXPECT_GT(upgrade->bytesPerSecond(), 0.0);
    EXPECT_GT(upgrade->secondsRemaining(), 0.0);
  }
  ASSERT_TRUE(StepUntil([&] { return done.has_value(); }, 0.05));
  EXPECT_EQ(upgrade->secondsRemaining(), 0.0);
}

TEST_F(UpgradeFlow, QuitDuringADownloadStopsItAndTheNextRunFinishesIt) {
  Install(Publish({{"keep.bin", "k"}}, "1.0.1"));
  Files many;
  for (int i = 0; i < 30; ++i) many["q" + std::to_string(i) + ".ab"] = UpdateContent::Payload(30000, 60 + i);
  Serve(Publish(many, "1.0.2"));
  upgrade->processorCount = 2;
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  std::optional<bool> first;
  upgrade->DownloadFileList([&](bool ok) { first = ok; });
  // Waiting for three of the thirty files makes sure that the quit falls after some results have
  // been stored.
  ASSERT_TRUE(StepUntil([&] { return upgrade->count() >= 3; }, 0.05));
  const CacheRepairReport refused = upgrade->RepairCache();  // never beside a running download
  EXPECT_EQ(refused.checked, 0);
  EXPECT_FALSE(refused.problems.empty());
  engine().RunApplicationQuit();
  StepFrames(10, 0.05);
  EXPECT_FALSE(first.has_value());  // stopped, never reported

  // No new check is made: the same component starts again and completes what the quit left undone.
  // The callback of the stopped run must stay silent during this as well.
  EXPECT_EQ(Download(), true);
  EXPECT_FALSE(first.has_value());
  for (const auto& [name, bytes] : many) EXPECT_EQ(Cached(name), bytes) << name;
}

}  // namespace
}  // namespace crisp::testing

namespace crisp::testing {
namespace {

TEST_F(UpgradeFlow, TheServiceTemplateCarriesTheSettings) {
  // The fixture's component has to go first, so that Instance() makes one from the template. The
  // upgrade pointer is not to be used after this.
  platform::Object::DestroyImmediate(upgrade->gameObject());
  std::filesystem::create_directories(packaged.path() / "Resources/Core");
  const std::string key = UpdateContent::Keygen(work / "key.pem");
  // The stream is a temporary that closes at the end of the statement, so the template is fully on
  // disk before Instance() is called.
  std::ofstream(packaged.path() / "Resources/Core/MgrUpgrade.json", std::ios::trunc)
      << R"({"name":"MgrUpgrade","components":[{"type":"MgrUpgrade","fields":{"cdn":"http://cdn.example","publicKey":")" << key
      << R"(","requestTimeout":7}}]})";
  MgrUpgrade* made = MgrUpgrade::Instance();
  EXPECT_EQ(made->cdn, "http://cdn.example");
  EXPECT_EQ(made->publicKey, key);
  EXPECT_EQ(made->requestTimeout, 7);
  EXPECT_EQ(made->root, "http://cdn.example/StreamingAssets/AB");
  EXPECT_TRUE(log.Contains("Root http://cdn.example/StreamingAssets/AB "));
}

}  // namespace
}  // namespace crisp::testing

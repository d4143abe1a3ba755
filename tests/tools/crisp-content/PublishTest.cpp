/*
 * Runs the publish command on small inputs and reads back the two trees it writes: one for the
 * server, where some files are compressed, and one packaged copy with the raw files. The output is
 * checked with FileList, ZipKit, ContentSignature and Version, so the tool's format must match
 * what that code can read. Further tests cover repeatable output and refused input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Internal/CacheFiles.h"
#include "Internal/ContentSignature.h"
#include "Internal/FileEntry.h"
#include "Internal/Version.h"
#include "Library/Kit/ZipKit.h"
#include "common/TempDir.h"
#include "common/UpdateContent.h"

namespace crisp::testing {
namespace {

namespace fs = std::filesystem;

// An unreadable file becomes the text "<missing>", so a comparison with expected content fails
// with a readable message instead of an exception.
std::string Read(const fs::path& path) { return CacheFiles::Read(path.string()).value_or("<missing>"); }

// Maps each regular file's path to its bytes. Paths are relative to root and use forward slashes,
// so trees built in different temporary directories can be compared directly.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto& f : fs::recursive_directory_iterator(root)) {
    if (f.is_regular_file()) files[fs::relative(f.path(), root).generic_string()] = Read(f.path());
  }
  return files;
}

// Mixes names that FileList::IsPacked may treat differently and includes a subdirectory, so
// relative paths have to survive publishing.
const std::map<std::string, std::string> Input{{"a.ab", UpdateContent::Payload(5000, 1)},
                                              {"sub/b.ab", UpdateContent::Payload(7000, 2)},
                                              {"ABManifest.abmanifest", "{\"m\":1}"},
                                              {"notes.bin", "plain"}};

TEST(CrispContentPublish, WritesTheServerTreeAndThePackagedCopy) {
  TempDir dir;
  // Writes the private key to key.pem and returns the public half, which the signature checks at
  // the end use.
  const std::string publicKey = UpdateContent::Keygen(dir.path() / "key.pem");
  const fs::path out = UpdateContent::Publish(dir.path(), Input, R"({"major":1,"minor":2,"patch":3,"build":40,"revision":7,"time":"t"})",
                                              (dir.path() / "key.pem").string());
  const fs::path server = out / "server/StreamingAssets/AB", packaged = out / "packaged/AB";

  const std::string list = Read(server / "files.txt");
  auto entries = FileList::ParseServerList(list);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 4u);
  // Capitals sort before small letters in byte order, which puts "ABManifest.abmanifest" ahead of
  // "a.ab".
  EXPECT_EQ((*entries)[0].name, "ABManifest.abmanifest");  // sorted by name
  // The first line feed must directly follow a carriage return. A list with no line break fails as
  // well, because npos + 1 wraps to 0 and differs from npos.
  EXPECT_EQ(list.find('\n'), list.find("\r\n") + 1);
  for (const FileEntry& e : *entries) {
    // The listed size is that of the raw file, even when the server holds a compressed one.
    EXPECT_EQ(e.size, int(Input.at(e.name).size()));
    EXPECT_EQ(Read(packaged / e.name), Input.at(e.name));
    if (FileList::IsPacked(e.name)) {
      const std::string packed = Read(server / (e.name + ".zip"));
      auto unpacked = ZipKit::UncompressLZMA(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()));
      ASSERT_TRUE(unpacked) << e.name;
      EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), Input.at(e.name));
      // A packed file is served in compressed form alone, without a raw twin beside it.
      EXPECT_FALSE(fs::exists(server / e.name));
    } else {
      EXPECT_EQ(Read(server / e.name), Input.at(e.name));
    }
  }
  EXPECT_EQ(Read(packaged / "files.txt"), list);
  const std::string version = Read(server / "version.txt");
  EXPECT_EQ(version, R"({"major":1,"minor":2,"patch":3,"build":40,"revision":7,"time":"t"})");
  EXPECT_FALSE(Read(packaged / "sign.txt").empty());
  EXPECT_TRUE(ContentSignature::Verify(publicKey, Read(server / "version.txt.sig"), version));
  // The signed message combines the build number, 40 from the version above, with the list, so the
  // signature ties the list to that build.
  EXPECT_TRUE(ContentSignature::Verify(publicKey, Read(server / "files.txt.sig"), ContentSignature::FilesMessage(40, list)));
}

TEST(CrispContentPublish, SameInputSameBytesAndANewVersionANewSign) {
  TempDir one, two, three;
  const auto a = Tree(UpdateContent::Publish(one.path(), Input, "1.0.7"));
  const auto b = Tree(UpdateContent::Publish(two.path(), Input, "1.0.7"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.count("server/StreamingAssets/AB/files.txt.sig"), 0u);  // no key, no signatures
  const auto c = Tree(UpdateContent::Publish(three.path(), Input, "1.0.8"));
  // The content is the same in both runs, so the difference must come from the version.
  EXPECT_NE(a.at("packaged/AB/sign.txt"), c.at("packaged/AB/sign.txt"));
  // In the short form the third number is the build: "1.0.8" gives build 8. The JSON form names
  // patch and build separately.
  EXPECT_EQ(Version::Parse(c.at("packaged/AB/version.txt"), true)->build, 8);
}

TEST(CrispContentPublish, RefusesWhatTheLauncherWouldRefuse) {
  TempDir dir;
  fs::create_directories(dir.path() / "ab");
  // The temporary stream is closed at the end of this statement, so the byte is on disk before the
  // tool starts.
  std::ofstream(dir.path() / "ab/bad name.ab") << "x";
  std::string output;
  EXPECT_EQ(UpdateContent::RunTool({"publish", (dir.path() / "ab").string(), (dir.path() / "out").string(), "--version", "1.0.1"}, &output), 1);
  EXPECT_NE(output.find("bad name.ab"), std::string::npos) << output;
  // Removed so that the next refusal is caused by files.txt, a name the publish step writes
  // itself.
  fs::remove(dir.path() / "ab/bad name.ab");
  std::ofstream(dir.path() / "ab/files.txt") << "x";
  EXPECT_EQ(UpdateContent::RunTool({"publish", (dir.path() / "ab").string(), (dir.path() / "out").string(), "--version", "1.0.1"}, &output), 1);
  fs::remove(dir.path() / "ab/files.txt");
  EXPECT_EQ(UpdateContent::RunTool({"publish", (dir.path() / "ab").string(), (dir.path() / "out").string(), "--version", "one"}, &output), 1);
  EXPECT_EQ(UpdateContent::RunTool({"publish", (dir.path() / "ab").string(), (dir.path() / "out").string(), "--version", "1.0.1",
                                    "--key", (dir.path() / "missing.pem").string()}, &output), 1);
  EXPECT_EQ(UpdateContent::RunTool({"publish", "--help"}, &output), 0);
  EXPECT_NE(output.find("server/StreamingAssets/AB/"), std::string::npos);
  EXPECT_NE(output.find("packaged/AB/"), std::string::npos);
  // An unknown command gives 2, while the refused inputs above give 1.
  EXPECT_EQ(UpdateContent::RunTool({"nonsense"}, &output), 2);
}

}  // namespace
}  // namespace crisp::testing

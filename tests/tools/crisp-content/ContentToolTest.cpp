// The content tool's bundle command, checked by reading its output back with libzip directly.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "Library/Core/SysAsset.h"
#include "common/ContentFolder.h"
#include "common/TempDir.h"

namespace crisp {
namespace {

using testing::ContentFolder;
using testing::ReadWholeFile;
using testing::RunContentTool;

// Entry name -> bytes of a bundle file, read past its 64-byte prefix with libzip.
std::map<std::string, std::string> ReadBundle(const std::string& file) {
  // The archive is opened from a buffer that starts after the prefix, so it must be a complete zip
  // on its own. The bytes stay in this local string, which has to outlive the archive.
  const std::string bytes = ReadWholeFile(file);
  EXPECT_GT(bytes.size(), SysAsset::ABPadding) << file;
  zip_error_t error;
  // The 0 tells libzip not to free the buffer, since the string owns it.
  zip_source_t* source = zip_source_buffer_create(bytes.data() + SysAsset::ABPadding, bytes.size() - SysAsset::ABPadding, 0, &error);
  // ZIP_CHECKCONS adds stricter consistency checks, so an archive with contradictory headers fails
  // to open instead of being read leniently.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  std::map<std::string, std::string> entries;
  if (!archive) {
    ADD_FAILURE() << file << " is not an archive after its prefix";
    // libzip takes over the source only when the open succeeds. On failure it still belongs to the
    // caller; on success zip_close releases it.
    zip_source_free(source);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    // Entries have to be stored uncompressed, so their size in the archive equals the size of the
    // data.
    EXPECT_EQ(stat.comp_method, ZIP_CM_STORE) << stat.name;
    std::string data(stat.size, '\0');
    zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
    EXPECT_EQ(zip_fread(f, data.data(), stat.size), zip_int64_t(stat.size));
    zip_fclose(f);
    entries[stat.name] = data;
  }
  zip_close(archive);
  return entries;
}

// Builds a small content folder whose references form a chain across directories: the prefab in
// Core names the material in Common, which names the picture in UI. SetUp runs anew for each test,
// so a test may change its files freely.
class ContentToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.Png("Assets/Content/UI/Icon.png", 4, 2);
    content.Wav("Assets/Content/UI/Click.wav", 0.25);
    content.Text("Assets/Content/Common/Frame.mat", R"({"shader":"UI/Default","textures":{"_MainTex":"Assets/Content/UI/Icon.png"}})");
    content.Text("Assets/Content/Core/HotfixEntry.prefab",
                 R"({"name":"HotfixEntry","components":[],"icon":{"$asset":"Assets/Content/Common/Frame.mat"}})");
    // The byte 0xff cannot occur in valid UTF-8, so this file shows that text assets are not
    // checked for encoding.
    content.Text("Assets/Content/Core/Notes.txt", "plain bytes \xff are fine in a text asset");
    content.Text("Assets/Content/Scenes/Battle.scene", R"({"name":"Battle","roots":[]})");
    // Lies in a dot directory and has an odd extension: the tool must pass over it without
    // refusing the build or counting it.
    content.Text("Assets/Content/.hidden/skipped.foo", "not content");
  }

  // Options in extra go after the two positional arguments, so the tool has to accept them there.
  testing::ToolRun Bundle(const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"bundle", content.root(), out};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunContentTool(CRISP_CONTENT_TOOL, args);
  }

  // dir must be declared before content, because members are initialised in declaration order and
  // content takes its path from dir.
  testing::TempDir dir;
  ContentFolder content{dir / "content"};
};

TEST_F(ContentToolTest, WritesOneBundlePerDirectoryAndTheManifestWithTransitiveDependencies) {
  const std::string ab = dir / "AB";
  const testing::ToolRun run = Bundle(ab);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // No file called x exists. The name serves to ask for the bundle of its directory, so the hash
  // must depend on the directory and not on the file.
  const std::string core = SysAsset::ComputePathHash("Assets/Content/Core/x");
  const std::string ui = SysAsset::ComputePathHash("Assets/Content/UI/x");
  const std::string common = SysAsset::ComputePathHash("Assets/Content/Common/x");
  const std::string scenes = SysAsset::ComputePathHash("Assets/Content/Scenes/x");
  for (const std::string& name : {core, ui, common, scenes}) EXPECT_NE(run.out.find(name), std::string::npos) << run.out;
  // Four directories plus the manifest make 5 bundles. The entries are 2 in Core, 2 in UI, 1 in
  // Common, 1 in Scenes and 1 in the manifest, together 7.
  EXPECT_NE(run.out.find("5 bundles, 7 entries"), std::string::npos) << run.out;

  const auto uiEntries = ReadBundle(ab + "/" + ui);
  ASSERT_EQ(uiEntries.size(), 2u);
  EXPECT_EQ(uiEntries.at("Assets/Content/UI/Icon.png"), ReadWholeFile(content.File("Assets/Content/UI/Icon.png")));
  EXPECT_EQ(ReadBundle(ab + "/" + core).count("Assets/Content/Core/Notes.txt"), 1u);

  const auto manifestEntries = ReadBundle(ab + "/" + std::string(SysAsset::ABManifest));
  ASSERT_EQ(manifestEntries.count("AssetBundleManifest"), 1u);
  const auto manifest = nlohmann::json::parse(manifestEntries.at("AssetBundleManifest"));
  std::map<std::string, std::vector<std::string>> deps;
  for (const auto& row : manifest["bundles"]) deps[row["name"]] = row["dependencies"].get<std::vector<std::string>>();
  // Four rows, one per content directory: the manifest bundle does not list itself.
  ASSERT_EQ(deps.size(), 4u);
  // Core -> Common (material) -> UI (its texture): Core needs both, each once.
  std::vector<std::string> coreDeps = deps[core];
  // Both lists are sorted because the order of hashed names carries no meaning here. A dependency
  // listed twice would still fail, as the lengths would differ.
  std::sort(coreDeps.begin(), coreDeps.end());
  std::vector<std::string> expected = {common, ui};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(coreDeps, expected);
  EXPECT_EQ(deps[common], std::vector<std::string>{ui});
  EXPECT_TRUE(deps[ui].empty());
  EXPECT_FALSE(std::filesystem::exists(ab + "/" + SysAsset::ComputePathHash("Assets/Content/.hidden/x")));
}

TEST_F(ContentToolTest, TwoBuildsGiveTheSameBytes) {
  ASSERT_EQ(Bundle(dir / "one").exitCode, 0);
  // Touching the sources changes their times, never the output.
  std::filesystem::last_write_time(content.File("Assets/Content/UI/Icon.png"), std::filesystem::file_time_type::clock::now());
  // A single job for the second build, against the default for the first, also shows that the
  // number of workers leaves no trace in the output.
  ASSERT_EQ(Bundle(dir / "two", {"--jobs", "1"}).exitCode, 0);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "one")) {
    ++files;
    EXPECT_EQ(ReadWholeFile(entry.path().string()), ReadWholeFile(dir / ("two/" + entry.path().filename().string())))
        << entry.path();
  }
  // Four content bundles and the manifest. The count also keeps the comparison loop from passing
  // on an empty directory.
  EXPECT_EQ(files, 5u);
}

TEST_F(ContentToolTest, HashSuffixNamesAreMappedThroughTheManifest) {
  const testing::ToolRun run = Bundle(dir / "AB", {"--hash-suffix"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string ui = SysAsset::ComputePathHash("Assets/Content/UI/x");
  // Drops the last three characters of the plain name; with the option on, an underscore and a
  // suffix follow this stem.
  const std::string stem = ui.substr(0, ui.size() - 3);
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "AB")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(stem + "_", 0) == 0) found = true;
  }
  EXPECT_TRUE(found);
  // The manifest keeps its fixed file name even with the option on, so it can be found without
  // knowing a hash.
  const auto manifest = nlohmann::json::parse(ReadBundle(dir / "AB/ABManifest.abmanifest").at("AssetBundleManifest"));
  // The suffixed names cannot be derived from a path alone, so the manifest has to carry them.
  EXPECT_NE(manifest.dump().find(stem + "_"), std::string::npos);
}

// Each case adds one bad file to a fresh copy of the valid content, so the refusal can be put down
// to that file. The message must hold the full path and the reason.
TEST_F(ContentToolTest, BadInputIsRefusedWithThePathAndTheReasonAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(const ContentFolder&)> spoil;
    // Relative to the content root. For mixed scenes it is the directory, since the fault lies in
    // the combination and not in one file.
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"unknown extension", [](const ContentFolder& c) { c.Text("Assets/Content/UI/readme.md", "x"); },
       "Assets/Content/UI/readme.md", "unknown extension"},
      {"picture that does not decode", [](const ContentFolder& c) { c.Text("Assets/Content/UI/Broken.png", "not a png"); },
       "Assets/Content/UI/Broken.png", "the picture does not decode"},
      {"sound that does not decode", [](const ContentFolder& c) { c.Text("Assets/Content/UI/Broken.wav", "RIFF junk"); },
       "Assets/Content/UI/Broken.wav", "the sound does not decode"},
      {"template that is not JSON", [](const ContentFolder& c) { c.Text("Assets/Content/Core/Bad.prefab", "{oops"); },
       "Assets/Content/Core/Bad.prefab", "not valid JSON"},
      {"directories differing only in case",
       [](const ContentFolder& c) { c.Text("Assets/content/UI/Other.txt", "x"); }, "Assets/content/UI/Other.txt",
       "name collision"},
      {"reference to a missing asset",
       [](const ContentFolder& c) { c.Text("Assets/Content/Core/Ref.prefab", R"({"a":{"$asset":"Assets/Content/Gone/x.png"}})"); },
       "Assets/Content/Core/Ref.prefab", "missing asset"},
      {"scenes mixed with assets", [](const ContentFolder& c) { c.Text("Assets/Content/Scenes/Extra.txt", "x"); },
       "Assets/Content/Scenes", "nothing but scenes"},
  };
  // The case-collision entry needs a file system that distinguishes case; elsewhere both spellings
  // would name the same directory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir local;
    ContentFolder spoiled(local / "content");
    std::filesystem::copy(content.root(), spoiled.root(), std::filesystem::copy_options::recursive);
    c.spoil(spoiled);
    const std::string out = local / "AB";
    const testing::ToolRun run = RunContentTool(CRISP_CONTENT_TOOL, {"bundle", spoiled.root(), out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(spoiled.File(c.path)), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // The output directory itself must be absent, so checking has to finish before it is created.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// Separates the exit codes: 0 for help, 2 for a command line that cannot be understood, 1 for
// well-formed arguments whose input is unusable.
TEST(ContentToolCommandLine, HelpAndWrongArguments) {
  const testing::ToolRun help = RunContentTool(CRISP_CONTENT_TOOL, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("bundle CONTENT_DIR AB_DIR"), std::string::npos);
  EXPECT_EQ(RunContentTool(CRISP_CONTENT_TOOL, {"bundle", "only-one"}).exitCode, 2);
  EXPECT_EQ(RunContentTool(CRISP_CONTENT_TOOL, {"frobnicate"}).exitCode, 2);
  const testing::ToolRun missing = RunContentTool(CRISP_CONTENT_TOOL, {"bundle", "/nonexistent/content", "/tmp/x"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("/nonexistent/content: not a directory"), std::string::npos);
}

}  // namespace
}  // namespace crisp

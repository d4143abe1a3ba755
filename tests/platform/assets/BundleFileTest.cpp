// Bundle files as the content tool writes them, and as hostile downloads may spoil them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/Kit/StringExtension.h"
#include "common/AssetContent.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace crisp {
namespace {

using platform::AssetBundle;
// Number of bytes in front of the archive in each bundle file. It is passed as the offset when
// opening, and the searches below start after it.
constexpr std::uint64_t kPrefix = 64;

// Runs the real content tool once for the whole suite and lets the tests read its bundles from the
// shared folder. Files that a test spoils go into its own dir, so the shared bundles stay intact
// for the others.
class BundleFileTest : public testing::EngineFixture {
 public:
  static void SetUpTestSuite() {
    shared = new testing::TempDir();
    testing::ContentFolder content(*shared / "content");
    testing::WriteAssetContent(content);
    testing::BundleContent(CRISP_CONTENT_TOOL, content.root(), *shared / "AB");
  }
  // Also owns the folder's lifetime: shared must stay valid until the last test has finished.
  static void TearDownTestSuite() { delete shared; }

 protected:
  // Works out the bundle's file name from a content folder: the part after the last slash is
  // dropped, the rest is lowercased and hashed. "Assets/Content/UI/x" thus hashes
  // "assets/content/ui", and the x is only a filler.
  static std::string BundleFile(const std::string& anyPathInDir) {
    const size_t slash = anyPathInDir.rfind('/');
    std::string dir = anyPathInDir.substr(0, slash);
    // tolower is undefined for negative values, which a plain char can have, hence the cast.
    for (char& c : dir) c = char(std::tolower(static_cast<unsigned char>(c)));
    return *shared / ("AB/" + StringExtension::ComputeHash(dir, "x2") + ".ab");
  }
  static inline testing::TempDir* shared = nullptr;
  testing::TempDir dir;
};

TEST_F(BundleFileTest, OpensAtTheOffsetAndLoadsEachKind) {
  AssetBundle* ui = AssetBundle::LoadFromFile(BundleFile("Assets/Content/UI/x"), kPrefix);
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->isStreamedSceneAssetBundle());
  EXPECT_EQ(ui->GetAllAssetNames(), (std::vector<std::string>{"Assets/Content/UI/Click.wav", "Assets/Content/UI/Icon.png"}));
  auto* texture = ui->LoadAsset<platform::Texture2D>("Assets/Content/UI/Icon.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name(), "Icon");
  EXPECT_EQ(ui->LoadAsset<platform::Texture2D>("Assets/Content/UI/Icon.png"), texture);  // cached
  // The same path gives a texture or a sprite, depending on the type asked for.
  auto* sprite = ui->LoadAsset<platform::Sprite>("Assets/Content/UI/Icon.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect().width, 4);
  EXPECT_EQ(sprite->rect().height, 2);
  auto* clip = ui->LoadAsset<platform::AudioClip>("Assets/Content/UI/Click.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency(), 8000);
  // At 8000 samples a second this is half a second of sound.
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_EQ(ui->LoadAsset("Assets/Content/UI/Nothing.png"), nullptr);

  platform::WeakRef<platform::Texture2D> kept = texture;
  // Passing true destroys the loaded assets along with the bundle, which the weak reference shows.
  ui->Unload(true);
  EXPECT_FALSE(kept);
}

TEST_F(BundleFileTest, SceneBundlesLoadTheirScenesByNameWhileOpen) {
  AssetBundle* scenes = AssetBundle::LoadFromFile(BundleFile("Assets/Content/Scenes/A/x"), kPrefix);
  ASSERT_NE(scenes, nullptr);
  EXPECT_TRUE(scenes->isStreamedSceneAssetBundle());
  EXPECT_EQ(scenes->GetAllScenePaths(), std::vector<std::string>{"Assets/Content/Scenes/A/A.scene"});
  platform::Scene* loaded = platform::SceneManager::LoadScene("A");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->roots().front()->name(), "ArenaA");
  // Closing the bundle takes its scenes out of reach by name, so the next load of "A" finds
  // nothing.
  scenes->Unload(false);
  testing::LogCapture log;
  EXPECT_EQ(platform::SceneManager::LoadScene("A", platform::LoadSceneMode::Additive), nullptr);
}

TEST_F(BundleFileTest, AsynchronousOpenAndLoadCompleteOnTheMainThreadOrOnTheSpot) {
  auto open = AssetBundle::LoadFromFileAsync(BundleFile("Assets/Content/UI/x"), kPrefix);
  EXPECT_FALSE(open->isDone());
  // Completion arrives while frames are stepped, so the test steps until the request reports it.
  ASSERT_TRUE(StepUntil([&] { return open->isDone(); }));
  EXPECT_FLOAT_EQ(open->progress(), 1.0f);
  AssetBundle* ui = open->assetBundle();
  ASSERT_NE(ui, nullptr);
  auto load = ui->LoadAssetAsync("Assets/Content/UI/Icon.png", platform::TypeRegistry::Instance().Find<platform::Texture2D>());
  ASSERT_TRUE(StepUntil([&] { return load->isDone(); }));
  ASSERT_NE(load->asset(), nullptr);
  EXPECT_EQ(ui->LoadAsset<platform::Texture2D>("Assets/Content/UI/Icon.png"), load->asset());

  // Asked for at once, both finish on the spot.
  auto now = AssetBundle::LoadFromFileAsync(BundleFile("Assets/Content/Solo/x"), kPrefix);
  // Asking for the result before any frame has run makes the request finish right here instead of
  // returning null.
  AssetBundle* solo = now->assetBundle();
  ASSERT_NE(solo, nullptr);
  EXPECT_TRUE(now->isDone());
  auto text = solo->LoadAssetAsync("Assets/Content/Solo/Note.txt");
  ASSERT_NE(text->asset(), nullptr);
  EXPECT_EQ(dynamic_cast<platform::TextAsset*>(text->asset())->text(), "solo");
  StepFrames(2);  // the late completions find the requests done
}

// Byte offsets in the archive after the prefix.
struct ZipLayout {
  size_t central = std::string::npos;  // first central directory header
  size_t local = std::string::npos;    // first local header
};

// Finds the first header of each kind by its signature, skipping the prefix. A field stays npos
// when its signature is missing, which the test checks for central before it patches anything.
ZipLayout Layout(const std::string& bytes) {
  ZipLayout layout;
  layout.local = bytes.find(std::string("PK\x03\x04", 4), kPrefix);
  layout.central = bytes.find(std::string("PK\x01\x02", 4), kPrefix);
  return layout;
}

// Overwrites four bytes in place, lowest byte first as ZIP stores its numbers. The caller must
// make sure that at + 3 lies inside the text.
void Put32(std::string& bytes, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
}

TEST_F(BundleFileTest, SpoiledFilesGiveNothingWithTheFileAndTheReason) {
  const std::string good = testing::ReadWholeFile(BundleFile("Assets/Content/Solo/x"));
  const ZipLayout z = Layout(good);
  ASSERT_NE(z.central, std::string::npos);
  struct Case {
    const char* name;
    // Takes its text by value, so each case spoils a fresh copy of the good file.
    std::function<std::string(std::string)> spoil;
  };
  const std::vector<Case> cases = {
      {"cut in half", [](std::string b) { return b.substr(0, b.size() / 2); }},
      {"prefix only", [](std::string b) { return b.substr(0, kPrefix); }},
      {"empty", [](std::string) { return std::string(); }},
      {"garbage after the prefix", [](std::string b) { return b.substr(0, kPrefix) + std::string(500, 'x'); }},
      {"size fields claim 2 GiB", [&](std::string b) {
         // The uncompressed size stands at offset 24 of a central header and 22 of a local one.
         // Both are changed alike, so the two headers still agree with each other.
         Put32(b, z.central + 24, 0x7fffffff);
         Put32(b, z.local + 22, 0x7fffffff);
         return b;
       }},
      {"entry offset outside the file", [&](std::string b) {
         // Offset 42 of a central header holds the position of the entry's local header.
         Put32(b, z.central + 42, 0x7ffffff0);
         return b;
       }},
      {"a flipped data byte", [&](std::string b) {
         // Turns the "s" into "S". Lengths and headers stay right, so only a check of the contents
         // can notice it.
         b[b.find("solo", z.local)] ^= 0x20;
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's index in the list goes into the name, so each case has a file of its own.
    const std::string file = dir / (std::string("spoiled-") + std::to_string(&c - cases.data()) + ".ab");
    std::ofstream(file, std::ios::binary) << c.spoil(good);
    testing::LogCapture log;
    AssetBundle* bundle = AssetBundle::LoadFromFile(file, kPrefix);
    // Some damage shows on opening and some only when the entry is read, so a null bundle and a
    // null asset both count.
    platform::Object* asset = bundle ? bundle->LoadAsset("Assets/Content/Solo/Note.txt") : nullptr;
    EXPECT_EQ(asset, nullptr);
    // The log must name the spoiled file, whichever of the two steps failed.
    EXPECT_TRUE(log.ContainsPart(file)) << (log.Count() ? log.Texts()[0] : "nothing logged");
    if (bundle) bundle->Unload(true);

    // The same file again through the asynchronous calls. Asking for assetBundle() and asset()
    // directly finishes them without stepping a frame.
    auto open = AssetBundle::LoadFromFileAsync(file, kPrefix);
    AssetBundle* later = open->assetBundle();
    if (later) {
      auto load = later->LoadAssetAsync("Assets/Content/Solo/Note.txt");
      EXPECT_EQ(load->asset(), nullptr);
      later->Unload(true);
    }
  }
  // A missing file is a plain "nothing".
  testing::LogCapture log;
  EXPECT_EQ(AssetBundle::LoadFromFile(dir / "missing.ab", kPrefix), nullptr);
}

}  // namespace
}  // namespace crisp

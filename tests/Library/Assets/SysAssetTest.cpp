// The bundle registry: naming, the synchronous dependency walk, wrappers, owners and expiry.
#include <gtest/gtest.h>

#include "Library/Core/MonoSingletonTemplates.h"
#include "Library/Core/ScriptableObjectSinglton.h"
#include "Library/Kit/StringExtension.h"
#include "platform/assets/AssetDecode.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/AssetKinds.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Reflect.h"
#include "tests/Library/Assets/AssetServiceFixture.h"

namespace crisp {
namespace {

using platform::GameObject;
using platform::Object;

// The naming tests call static functions and need no engine; the others load assets from real
// bundles and then read the reference count, owners and unused time of the bundle wrappers.
// References come from dependent bundles or are kept for a loaded asset, while owners are objects
// such as clones. A bundle with neither is stamped by a scan during a frame and dropped once the
// grace time has passed. Tests that involve dependencies load the manifest first, and the two
// small types here are registered for reflection inside the tests that use them.
struct IconHolder : platform::MonoBehaviour {
  platform::Texture2D* icon = nullptr;
};

// Instance() finds its asset through the path in the attribute attached at registration, so the
// type must be registered before the first use. The default speed of 0 differs from the 3 in the
// asset, which shows that the field was really read.
struct TestGameSettings : ScriptableObjectSinglton<TestGameSettings> {
  int speed = 0;
};

class SysAssetTest : public testing::AssetServiceFixture {
 protected:
  void SetUp() override {
    AssetServiceFixture::SetUp();
    // Has to follow the base SetUp, which obtains the service. The short grace time replaces the
    // fixture's 60 seconds so that the expiry tests can pass it in a few dozen frames.
    assets->expire = 2.0f;  // the registry tests load synchronously
  }
};

TEST(SysAssetNaming, PathHashOfTheLowerCaseDirectory) {
  // The expected name is built from the directory in lower case, without a trailing slash or the
  // file name.
  const std::string core = StringExtension::ComputeHash("assets/content/core", "x2") + ".ab";
  struct Case {
    const char* path;
    std::string expected;
  };
  // The rows vary the file name, the extension, the letter case and the kind of slash; none of
  // these may change the bundle. One row has no directory part.
  const Case cases[] = {
      {"Assets/Content/Core/Preload.asset", core},
      {"Assets/Content/Core/HotfixEntry.prefab", core},
      {"ASSETS/CONTENT/CORE/HOTFIXENTRY.PREFAB", core},
      {"Top.txt", StringExtension::ComputeHash("", "x2") + ".ab"},
      {"Assets\\Content/Core/x.png", core},
  };
  for (const Case& c : cases) EXPECT_EQ(SysAsset::ComputePathHash(c.path), c.expected) << c.path;
  // Only ASCII letters are lowered, whatever the process's locale.
  EXPECT_EQ(SysAsset::ComputePathHash("\xC4\xB0/x"), StringExtension::ComputeHash("\xC4\xB0", "x2") + ".ab");
}

TEST(SysAssetNaming, OnlyPlainFileNamesAreBundleNames) {
  // Covers empty and dot names, both kinds of separator, and relative as well as absolute paths.
  for (const char* bad : {"", ".", "..", "../x.ab", "a/b.ab", "/etc/passwd", "a\\b.ab"})
    EXPECT_FALSE(SysAsset::IsPlainBundleName(bad)) << bad;
  // The length is given explicitly because a plain C string would end at the null byte and test
  // just "a".
  EXPECT_FALSE(SysAsset::IsPlainBundleName(std::string_view("a\0b.ab", 6)));
  // Underscores must stay allowed: bundle names with a hash suffix contain one.
  EXPECT_TRUE(SysAsset::IsPlainBundleName("0123abcd_1.ab"));
}

TEST_F(SysAssetTest, DependencyWalkRegistersAndCountsEachDependencyOnce) {
  testing::LogCapture log;
  // Without the manifest bundles have no dependencies: load it first.
  bool loaded = false;
  assets->LoadManifest([&](bool ok) { loaded = ok; });
  // Waits for success, not merely for the callback, so a manifest that fails to load ends the test
  // here.
  StepUntilDone([&] { return loaded; });

  AssetWrapper* entry = assets->LoadAsset<GameObject>("Assets/Content/Core/HotfixEntry.prefab");
  ASSERT_NE(entry, nullptr);
  AssetBundleWrapper* core = Registered("Assets/Content/Core/x");
  AssetBundleWrapper* common = Registered("Assets/Content/Common/x");
  AssetBundleWrapper* ui = Registered("Assets/Content/UI/x");
  ASSERT_TRUE(core && common && ui);
  EXPECT_TRUE(core->ready() && common->ready() && ui->ready());
  // Loading an asset leaves no reference on its own bundle; in this test the counts come from
  // dependent bundles.
  EXPECT_EQ(core->reference(), 0);
  EXPECT_EQ(common->reference(), 1);  // Core
  EXPECT_EQ(ui->reference(), 2);      // Core and Common
  EXPECT_EQ(core->dependencies().size(), 2u);
  // Again: the same registered bundle and the very same wrapper.
  EXPECT_EQ(assets->LoadAsset<GameObject>("Assets/Content/Core/HotfixEntry.prefab"), entry);
  // A repeated load must not walk the dependencies again, or UI would rise above 2 and never get
  // back to zero.
  EXPECT_EQ(ui->reference(), 2);
  EXPECT_EQ(entry->Require<GameObject>()->name(), "HotfixEntry");
  EXPECT_EQ(log.Texts(platform::LogType::Warning), std::vector<std::string>{});
}

TEST_F(SysAssetTest, ClonesOwnTheirBundleAndATemplateCarriesItsReferences) {
  AssetWrapper* entry = assets->LoadAsset<GameObject>("Assets/Content/Core/HotfixEntry.prefab");
  ASSERT_NE(entry, nullptr);
  GameObject* clone = entry->Clone<GameObject>("Entry");
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Entry");
  EXPECT_EQ(clone->transform()->childCount(), 1);
  // The clone is registered as an owner of the bundle, so the bundle stays as long as the clone
  // lives. This is read before the second clone is made, which would add another owner.
  EXPECT_EQ(Registered("Assets/Content/Core/x")->ownerCount(), 1u);
  // Without a name argument the clone keeps the template's name.
  EXPECT_EQ(entry->Clone<GameObject>()->name(), "HotfixEntry");
}

TEST_F(SysAssetTest, TemplateReferencesToAssetsResolveThroughTheBundles) {
  // The field must be known to reflection before the prefab is cloned, as the clone's icon is
  // filled in by that name.
  platform::Reflect<IconHolder>("IconHolder").Base<platform::MonoBehaviour>().Field<&IconHolder::icon>("icon");
  bool loaded = false;
  // Holder.prefab is in Core but its icon is in UI. The manifest is what makes UI a dependency
  // that is loaded along with Core.
  assets->LoadManifest([&](bool ok) { loaded = ok; });
  StepUntilDone([&] { return loaded; });
  AssetWrapper* holder = assets->LoadAsset<GameObject>("Assets/Content/Core/Holder.prefab");
  ASSERT_NE(holder, nullptr);
  GameObject* clone = holder->Clone<GameObject>();
  ASSERT_NE(clone, nullptr);
  platform::Texture2D* icon = clone->GetComponent<IconHolder>()->icon;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 4);
  // Compares pointers: the reference in the clone and a direct load must lead to the same texture
  // object, not to two copies.
  EXPECT_EQ(assets->LoadAsset("Assets/Content/UI/Icon.png")->Require(), icon);
}

TEST_F(SysAssetTest, ServiceTemplatesAndSettingsAssetsLoadThroughTheBundles) {
  GameObject* entry = MonoSingletonTemplates::CloneFromBundle("Assets/Content/Core/HotfixEntry.prefab", "Entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name(), "Entry");
  // The clone counts as an owner, not as a reference. The two are tallied separately, which is why
  // the reference count further down is 1 and not 2.
  EXPECT_EQ(Registered("Assets/Content/Core/x")->ownerCount(), 1u);

  platform::Reflect<TestGameSettings>("TestGameSettings")
      .Base<platform::ScriptableObject>()
      .Field<&TestGameSettings::speed>("speed")
      .Attribute(ScriptableObjectSingltonAttribute("Assets/Content/Core/GameSettings.asset"));
  EXPECT_EQ(TestGameSettings::Instance()->speed, 3);
  EXPECT_EQ(TestGameSettings::Instance(), TestGameSettings::Instance());
  EXPECT_EQ(Registered("Assets/Content/Core/x")->reference(), 1);  // kept for the settings asset

  testing::LogCapture log;
  EXPECT_EQ(MonoSingletonTemplates::CloneFromBundle("Assets/Content/Core/Missing.prefab", "X"), nullptr);
  EXPECT_TRUE(log.Contains("Cannot load the template \"Assets/Content/Core/Missing.prefab\" through the asset bundles"));
}

TEST_F(SysAssetTest, FailuresWarnAndGiveNothing) {
  testing::LogCapture log;
  EXPECT_EQ(assets->LoadAsset(""), nullptr);
  EXPECT_EQ(assets->LoadAsset("Assets/Content/Nowhere/x.txt"), nullptr);
  EXPECT_EQ(assets->LoadAsset("Assets/Content/Solo/Missing.txt"), nullptr);
  // A texture is no text asset: the bundle says why, the registry says it is not found.
  EXPECT_EQ(assets->LoadAsset<platform::TextAsset>("Assets/Content/UI/Icon.png"), nullptr);
  const std::vector<std::string> warnings = log.Texts(platform::LogType::Warning);
  // The empty path and the unknown bundle give one warning each, and the missing asset gives three
  // (indexes 2 to 4). The texture requested as text must add at least two more, so 5 + 2 = 7.
  ASSERT_GE(warnings.size(), 7u);
  EXPECT_EQ(warnings[0], "Invalid asset path  ");
  EXPECT_EQ(warnings[1], "Bundle not found: " + BundleOf("Assets/Content/Nowhere/x") + " ");
  EXPECT_EQ(warnings[2], "Asset not found: Assets/Content/Solo/Missing.txt ");
  // This line names the requested type as well; a load without a type argument asks for Object.
  EXPECT_EQ(warnings[3], "Asset not found: [Assets/Content/Solo/Missing.txt] Object ");
  EXPECT_EQ(warnings[4], "Asset not found: Assets/Content/Solo/Missing.txt ");
  EXPECT_TRUE(log.ContainsPart("a texture is not a TextAsset"));
}

TEST_F(SysAssetTest, AssetKindsLoadFromTheirBundles) {
  auto* icon = assets->LoadAsset<platform::Texture2D>("Assets/Content/UI/Icon.png")->Require<platform::Texture2D>();
  EXPECT_EQ(icon->width(), 4);
  EXPECT_EQ(icon->height(), 2);
  EXPECT_EQ(icon->image().Pixel(0, 0)[2], 0x99);
  auto* click = assets->LoadAsset<platform::AudioClip>("Assets/Content/UI/Click.wav")->Require<platform::AudioClip>();
  EXPECT_FLOAT_EQ(click->length(), 0.5f);
  auto* frame = assets->LoadAsset<platform::Material>("Assets/Content/Common/Frame.mat")->Require<platform::Material>();
  EXPECT_EQ(frame->shaderName, "UI/Default");
  // The material records the path of its texture under the property name. A missing property would
  // make at() throw and fail the test.
  EXPECT_EQ(frame->texturePaths.at("_MainTex"), "Assets/Content/UI/Icon.png");
  EXPECT_EQ(assets->LoadAsset("Top.txt")->Require<platform::TextAsset>()->text(), "top");
  // The untyped load succeeds; asking the wrapper for the wrong type is what throws, instead of
  // returning null.
  EXPECT_THROW(assets->LoadAsset("Assets/Content/Solo/Note.txt")->Require<platform::Texture2D>(), std::runtime_error);
}

TEST_F(SysAssetTest, PersistentBundlesWinOverPackagedOnes) {
  testing::TempDir updated;
  testing::ContentFolder newer(updated / "content");
  newer.Text("Assets/Content/Solo/Note.txt", "updated");
  testing::BundleContent(CRISP_CONTENT_TOOL, newer.root(), updated / "AB");
  // SetUp creates just the persistent directory itself, and copy_file does not create missing
  // parents.
  std::filesystem::create_directories(persistent + "/AB");
  // Names depend on the directory and not on the content, so the updated bundle has the same name
  // as the packaged one, which stays in place. The text that comes back tells which of the two was
  // opened.
  const std::string name = BundleOf("Assets/Content/Solo/x");
  std::filesystem::copy_file(updated / ("AB/" + name), persistent + "/AB/" + name);
  EXPECT_EQ(assets->LoadAsset("Assets/Content/Solo/Note.txt")->Require<platform::TextAsset>()->text(), "updated");
}

TEST_F(SysAssetTest, ManifestNamesWithSuffixesAreMappedAndAMissingManifestCallsBackFalse) {
  testing::TempDir suffixed;
  testing::BundleContent(CRISP_CONTENT_TOOL, content->root(), suffixed / "AB", {"--hash-suffix"});
  // The whole set, manifest included, goes into the persistent directory, where it takes
  // precedence over the packaged bundles without suffixes.
  std::filesystem::copy(suffixed / "AB", persistent + "/AB", std::filesystem::copy_options::recursive);
  int calls = 0;
  bool outcome = false;
  assets->LoadManifest([&](bool ok) {
    ++calls;
    outcome = ok;
  });
  EXPECT_EQ(calls, 0);  // later, not inside the call
  StepUntilDone([&] { return calls > 0; });
  EXPECT_TRUE(outcome);
  const std::string solo = BundleOf("Assets/Content/Solo/x");
  const std::string real = assets->ToBundleName("Assets/Content/Solo/Note.txt");
  // Dropping the last three characters removes ".ab", so a name H.ab has to become H_ followed by
  // the suffix. Calling rfind with position 0 tests for a prefix.
  EXPECT_EQ(real.rfind(solo.substr(0, solo.size() - 3) + "_", 0), 0u) << real;
  EXPECT_EQ(assets->LoadAsset("Assets/Content/Solo/Note.txt")->Require<platform::TextAsset>()->text(), "solo");
  // The manifest's clone owns the manifest bundle.
  EXPECT_TRUE(assets->FindBundle(std::string(SysAsset::ABManifest))->hasOwner());

  // The manifest has to vanish from both places, or the load would fall back to the packaged one
  // and succeed.
  std::filesystem::remove_all(persistent + "/AB");
  std::filesystem::remove(packaged + "/AB/" + std::string(SysAsset::ABManifest));
  testing::LogCapture log;
  assets->LoadManifest([&](bool ok) {
    ++calls;
    outcome = ok;
  });
  // The old manifest is gone at once: no stale answers while the new one loads.
  EXPECT_EQ(assets->manifest(), nullptr);
  EXPECT_TRUE(assets->hash2name().empty());
  StepUntilDone([&] { return calls > 1; });
  EXPECT_FALSE(outcome);
}

TEST_F(SysAssetTest, ManifestNamesThatAreNotPlainFileNamesLoadNothing) {
  // A downloaded manifest naming paths outside "AB", and a bundle that depends on one.
  const std::string solo = BundleOf("Assets/Content/Solo/x");
  // The directory lies beside the persistent one, so "../../outside/evil.ab" seen from
  // persistent/AB leads to a bundle that really exists. A failed load is therefore due to the name
  // check and not to a missing file.
  std::filesystem::create_directories(dir / "outside");
  std::filesystem::copy_file(packaged + "/AB/" + solo, dir / "outside/evil.ab");
  std::vector<platform::BundleManifestEntry> entries = {
      {solo, {"../../outside/evil.ab"}}, {"../../outside/evil.ab", {}}, {"/etc/passwd", {}}};
  std::filesystem::create_directories(persistent + "/AB");
  std::string error;
  ASSERT_TRUE(platform::WriteBundle(persistent + "/AB/" + std::string(SysAsset::ABManifest), SysAsset::ABPadding,
                                    {{"AssetBundleManifest", platform::WriteManifest(entries).dump()}}, &error))
      << error;
  testing::LogCapture log;
  bool done = false;
  // The result is ignored because the test is about the names: the callback just marks that the
  // manifest has been processed and the refusals are logged.
  assets->LoadManifest([&](bool) { done = true; });
  StepUntilDone([&] { return done; });
  EXPECT_TRUE(log.Contains("Bundle name refused (not a plain file name): ../../outside/evil.ab "));
  EXPECT_TRUE(log.Contains("Bundle name refused (not a plain file name): /etc/passwd "));
  // The Solo bundle itself has a plain name and is present, but a bundle with a refused dependency
  // must not be loaded without it.
  EXPECT_EQ(assets->LoadAsset("Assets/Content/Solo/Note.txt"), nullptr);
  EXPECT_TRUE(log.Contains("Dependencies not found: " + solo + " "));
  EXPECT_EQ(assets->FindBundle("../../outside/evil.ab"), nullptr);
  // Asynchronously the same: nothing outside is opened, the request is answered empty.
  bool answered = false;
  assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", [&](const AssetLoadResult& r) {
    answered = true;
    EXPECT_EQ(r.asset, nullptr);
  });
  StepUntilDone([&] { return answered; });
  EXPECT_EQ(assets->FindBundle("../../outside/evil.ab"), nullptr);
}

TEST_F(SysAssetTest, AnUnusedBundleExpiresAfterTheGraceTimeOnePerFrame) {
  // No manifest is loaded in this test, so these are the only two registered bundles and the exact
  // counts at the end hold.
  ASSERT_NE(assets->LoadAsset("Assets/Content/Solo/Note.txt"), nullptr);
  ASSERT_NE(assets->LoadAsset("Assets/Content/Solo2/Other.txt"), nullptr);
  StepFrame(0.1);  // both stamped
  const float stamp = Registered("Assets/Content/Solo/x")->unusedTime();
  EXPECT_GT(stamp, 0);
  StepFrames(18, 0.1);  // 1.8 s later: within the grace time
  EXPECT_NE(Registered("Assets/Content/Solo/x"), nullptr);
  // 1.8 s + 0.25 s = 2.05 s since the stamp, just over the grace time of 2 s. Both bundles are
  // due, but a single frame removes one.
  StepFrame(0.25);  // past it: one of them goes this frame
  EXPECT_EQ(assets->bundles().Count(), 1);
  StepFrame(0.01);  // the other in the next
  EXPECT_EQ(assets->bundles().Count(), 0);
}

TEST_F(SysAssetTest, OwnersKeepABundleUntilTheyAreDestroyed) {
  AssetWrapper* note = assets->LoadAsset("Assets/Content/Solo/Note.txt");
  AssetBundleWrapper* bundle = note->bundle;
  GameObject* user = GameObject::Create("user");
  // Makes the object an owner. The balanced Retain and Release that follow must not cancel this
  // claim.
  note->Require(user);
  bundle->Retain(user);
  bundle->Release(user);
  EXPECT_THROW(bundle->Retain(nullptr), std::runtime_error);
  // EXPECT_THROW checks the type alone, so the call is repeated to read the message.
  try {
    bundle->Retain(nullptr);
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No owner set");
  }
  // Four seconds is twice the grace time, so without an owner the bundle would be gone by now.
  StepFrames(40, 0.1);
  EXPECT_EQ(Registered("Assets/Content/Solo/x"), bundle);
  // Zero means not stamped: an owned bundle does not start its grace time.
  EXPECT_EQ(bundle->unusedTime(), 0);
  Object::DestroyImmediate(user);
  StepFrame(0.1);
  EXPECT_GT(bundle->unusedTime(), 0);  // stamped in the next scan
  // Another 2.5 s after the stamp, which exceeds the 2 s. The wrapper pointer from above must not
  // be used past this point, so the bundle is looked up by name.
  StepFrames(25, 0.1);
  EXPECT_EQ(Registered("Assets/Content/Solo/x"), nullptr);
}

TEST_F(SysAssetTest, UnloadUnusedBundlesTakesDependenciesInTheSecondPassAndRecycledWrappersStartAfresh) {
  bool loaded = false;
  assets->LoadManifest([&](bool ok) { loaded = ok; });
  StepUntilDone([&] { return loaded; });
  ASSERT_NE(assets->LoadAsset("Assets/Content/Common/Frame.mat"), nullptr);
  ASSERT_NE(Registered("Assets/Content/UI/x"), nullptr);
  EXPECT_EQ(Registered("Assets/Content/UI/x")->reference(), 1);
  // Ignores the grace time. Removing Common in the first pass lowers UI from 1 to 0, which lets
  // the second pass remove UI within the same call.
  assets->UnloadUnusedBundles();
  EXPECT_EQ(Registered("Assets/Content/Common/x"), nullptr);
  EXPECT_EQ(Registered("Assets/Content/UI/x"), nullptr);  // its only reference came from Common
  EXPECT_NE(assets->FindBundle(std::string(SysAsset::ABManifest)), nullptr);  // owned by the manifest

  // A wrapper from the pool is not stamped: it gets its own grace time.
  ASSERT_NE(assets->LoadAsset("Assets/Content/Solo/Note.txt"), nullptr);
  // A stamp left over from the wrapper's earlier use would count as time already spent unused and
  // could expire the new bundle too early.
  EXPECT_EQ(Registered("Assets/Content/Solo/x")->unusedTime(), 0);
  // One second in total, half of the grace time.
  StepFrames(10, 0.1);
  EXPECT_NE(Registered("Assets/Content/Solo/x"), nullptr);
}

}  // namespace
}  // namespace crisp

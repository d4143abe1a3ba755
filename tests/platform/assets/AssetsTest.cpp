// Object templates, scenes and packaged resources read from real files.
#include <gtest/gtest.h>

#include <fstream>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/PackagedScenes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptableObject.h"
#include "platform/reflect/Reflect.h"
#include "platform/routine/AsyncOperation.h"

namespace crisp::platform {
namespace {

// Counts Button::Awake calls over all instances; SetUp puts it back to zero for each test.
int gAwakes = 0;

// The names given to Reflect and Field are the ones the JSON documents use for "type" and for the
// keys under "fields".
class Button : public MonoBehaviour {
 public:
  std::string label;
  int clicks = 0;
  void Awake() override { ++gAwakes; }
  static void Register() {
    Reflect<Button>("Test.Button").Base<MonoBehaviour>().Field<&Button::label>("label").Field<&Button::clicks>("clicks");
  }
};

class Note : public ScriptableObject {
 public:
  std::string text;
  static void Register() { Reflect<Note>("Test.Note").Base<ScriptableObject>().Field<&Note::text>("text"); }
};

// Has one field for each kind of reference a document can hold: component, transform, object,
// list, shared asset and weak reference, with a plain vector beside them.
class Dialog : public MonoBehaviour {
 public:
  Button* sure = nullptr;
  Transform* frame = nullptr;
  GameObject* self = nullptr;
  std::vector<Button*> buttons;
  Note* note = nullptr;
  WeakRef<Button> weakCancel;
  Vector3 offset;
  static void Register() {
    Reflect<Dialog>("Test.Dialog")
        .Base<MonoBehaviour>()
        .Field<&Dialog::sure>("sure")
        .Field<&Dialog::frame>("frame")
        .Field<&Dialog::self>("self")
        .Field<&Dialog::buttons>("buttons")
        .Field<&Dialog::note>("note")
        .Field<&Dialog::weakCancel>("weakCancel")
        .Field<&Dialog::offset>("offset");
  }
};

// Carries no data; the scene test looks for it to tell whether the Menu scene is loaded.
class Marker : public MonoBehaviour {
 public:
  static void Register() { Reflect<Marker>("Test.Marker").Base<MonoBehaviour>(); }
};

// Loads another scene from its Awake, while its own scene is still being built.
class Redirect : public MonoBehaviour {
 public:
  std::string next;
  void Awake() override {
    called = true;
    result = SceneManager::LoadScene(next);
  }
  // Together these tell a refused load from a hook that never ran: called is true while result
  // stays null.
  static inline bool called = false;
  static inline Scene* result = nullptr;
  static void Register() { Reflect<Redirect>("Test.Redirect").Base<MonoBehaviour>().Field<&Redirect::next>("next"); }
};

// A "$ref" is a path below the template's root, with the empty path naming the root itself, and
// the field's type decides whether the object, its transform or a component is stored. An "$asset"
// names a resource by its path without extension. Vectors appear both as arrays and as x/y/z
// objects, and the unknown field must not stop the load. "Buttons" is inactive, which holds back
// the Awake calls of both buttons.
const char* kDialog = R"({
  "name": "WinDialog", "layer": 5,
  "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": {"x": 0, "y": 0}},
  "components": [
    {"type": "Test.Dialog", "fields": {
      "sure": {"$ref": "Frame/Buttons/Sure"}, "frame": {"$ref": "Frame"}, "self": {"$ref": ""},
      "buttons": [{"$ref": "Frame/Buttons/Sure"}, {"$ref": "Frame/Buttons/Cancel"}],
      "note": {"$asset": "Notes/Hello"}, "weakCancel": {"$ref": "Frame/Buttons/Cancel"}, "offset": {"x": 1, "y": 2, "z": 3}, "unknownField": 5}}
  ],
  "children": [
    {"name": "Frame", "transform": {"localPosition": [0, 10, 0], "localEulerAngles": [0, 0, 90]},
     "children": [
       {"name": "Buttons", "active": false, "children": [
         {"name": "Sure", "components": [{"type": "Test.Button", "fields": {"label": "OK", "clicks": 2}}]},
         {"name": "Cancel", "components": [{"type": "Test.Button", "enabled": false, "fields": {"label": "No"}}]}
       ]}
     ]}
  ]
})";

// Gives each test its own folder with a Resources and a Scenes root, so documents written by a
// test are found by the real loaders. The test types are registered before anything is loaded,
// because documents name them by their registered names.
class AssetsTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Button::Register();
    Note::Register();
    Dialog::Register();
    Marker::Register();
    Redirect::Register();
    gAwakes = 0;
    Resources::OverrideRoot(dir / "Resources");
    scenes = std::make_shared<PackagedScenes>(dir / "Scenes");
    SceneManager::AddProvider(scenes);
    Write("Resources/UI/Window/WinDialog.json", kDialog);
    Write("Resources/Notes/Hello.json", R"({"$type": "Test.Note", "name": "Hello", "fields": {"text": "hi"}})");
    Write("Resources/Texts/Readme.txt", "plain text");
  }
  void TearDown() override {
    EngineFixture::TearDown();
    // The folder goes away with the fixture object after this, so Resources must no longer point
    // into it.
    Resources::OverrideRoot("");
  }
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir / relative).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when Write
    // returns. The folders are made first because a stream does not create them.
    std::ofstream(dir / relative, std::ios::binary) << text;
  }

  testing::TempDir dir;
  std::shared_ptr<PackagedScenes> scenes;
};

// Follows one document from file to template to clone. The template must stay out of scenes and
// run no hooks, and the clone's references must lead to its own children rather than to those of
// the template.
TEST_F(AssetsTest, TemplateLoadsWithoutHooksAndClonesWithEverythingResolved) {
  auto* window = Resources::Load<GameObject>("UI/Window/WinDialog");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isTemplate());
  EXPECT_EQ(gAwakes, 0);
  EXPECT_EQ(Resources::Load<GameObject>("UI/Window/WinDialog"), window);  // cached
  EXPECT_EQ(Object::FindObjectOfType<Dialog>(true), nullptr);            // templates are not in scenes
  EXPECT_EQ(Resources::PathOf(window), "UI/Window/WinDialog");

  GameObject* clone = Object::Instantiate(window);
  EXPECT_EQ(gAwakes, 0);  // the buttons sit below an inactive object
  auto* dialog = clone->GetComponent<Dialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(clone->layer(), 5);
  ASSERT_TRUE(clone->transform()->isRect());
  EXPECT_EQ(clone->transform()->asRect()->anchorMax(), (Vector2{1, 1}));
  Transform* frame = clone->transform()->Find("Frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(dialog->frame, frame);
  EXPECT_EQ(frame->localPosition(), (Vector3{0, 10, 0}));
  EXPECT_NEAR(frame->localEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(dialog->self, clone);
  ASSERT_NE(dialog->sure, nullptr);
  // Compared with the object found below the clone, so a reference still pointing into the
  // template would fail here.
  EXPECT_EQ(dialog->sure->gameObject(), clone->transform()->Find("Frame/Buttons/Sure")->gameObject());
  EXPECT_EQ(dialog->sure->label, "OK");
  EXPECT_EQ(dialog->sure->clicks, 2);
  ASSERT_EQ(dialog->buttons.size(), 2u);
  EXPECT_EQ(dialog->buttons[0], dialog->sure);
  EXPECT_EQ(dialog->buttons[1]->label, "No");
  EXPECT_EQ(dialog->weakCancel.get(), dialog->buttons[1]);
  EXPECT_FALSE(dialog->buttons[1]->enabled());
  ASSERT_NE(dialog->note, nullptr);
  EXPECT_EQ(dialog->note->text, "hi");
  EXPECT_EQ(dialog->note, Resources::Load<Note>("Notes/Hello"));  // assets are shared, not copied
  EXPECT_EQ(dialog->offset, (Vector3{1, 2, 3}));
  clone->transform()->Find("Frame/Buttons")->gameObject()->SetActive(true);
  // Both buttons wake when their parent becomes active, including Cancel, whose component is
  // disabled: enabled does not hold back Awake.
  EXPECT_EQ(gAwakes, 2);
}

// Writes a template, reads it back from the text and writes it again; equal texts mean that
// nothing was lost or reordered on the way.
TEST_F(AssetsTest, WrittenTemplateReadsBackTheSame) {
  auto* window = Resources::Load<GameObject>("UI/Window/WinDialog");
  const auto written = ObjectDocument::WriteTemplate(window);
  // Going through dump and parse makes the reader work from real text rather than from the
  // writer's own JSON values.
  GameObject* again = ObjectDocument::ReadTemplate(nlohmann::json::parse(written.dump()));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ObjectDocument::WriteTemplate(again).dump(), written.dump());
  auto* dialog = again->GetComponent<Dialog>();
  EXPECT_EQ(dialog->sure->gameObject()->name(), "Sure");
  // A shared asset is written as its resource path and not as a copy of its contents, while a weak
  // reference is written as a path inside the template like a strong one.
  EXPECT_EQ(written["components"][0]["fields"]["note"]["$asset"], "Notes/Hello");
  EXPECT_EQ(written["components"][0]["fields"]["weakCancel"]["$ref"], "Frame/Buttons/Cancel");
}

TEST_F(AssetsTest, TextAssetsSettingsAndTypeFilters) {
  auto* text = Resources::Load<TextAsset>("Texts/Readme");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "plain text");
  EXPECT_EQ(text->name(), "Readme");
  // The resource exists, but a typed load gives null when the type does not match; the untyped
  // load below finds it.
  EXPECT_EQ(Resources::Load<GameObject>("Texts/Readme"), nullptr);  // another type
  EXPECT_NE(Resources::Load("Texts/Readme"), nullptr);
  EXPECT_EQ(Resources::Load("Missing/Thing"), nullptr);
  // Held weakly so that the test can see the unloading destroy the object.
  WeakRef<Object> note = Resources::Load("Notes/Hello");
  Resources::UnloadAsset(note.get());
  EXPECT_FALSE(note);
  EXPECT_NE(Resources::Load<Note>("Notes/Hello"), nullptr);  // read again
}

TEST_F(AssetsTest, UnsafeOrBrokenDocumentsLoadNothingAndSayWhy) {
  testing::LogCapture log;
  Write("Resources/Broken/NotJson.json", "{ nope");
  Write("Resources/Broken/BadChildren.json", R"({"name": "x", "children": 5})");
  Write("Resources/Broken/UnknownType.json", R"({"name": "x", "components": [{"type": "No.Such"}]})");
  // Lies right beside the Resources folder, so "../Outside" names a file that exists. The null
  // result below therefore comes from refusing the path, not from a missing file.
  Write("Outside.txt", "secret");
  std::string deep;
  // Builds 300 objects, each the only child of the one before, with a leaf at the bottom, to go
  // past the reader's depth limit.
  for (int i = 0; i < 300; ++i) deep += R"({"name": "n", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 300; ++i) deep += "]}";
  Write("Resources/Broken/Deep.json", deep);
  EXPECT_EQ(Resources::Load("Broken/Deep"), nullptr);
  // The document asks for itself as an asset while it is still being read.
  Write("Resources/Broken/Loop.json",
        R"({"name": "loop", "components": [{"type": "Test.Dialog", "fields": {"self": {"$asset": "Broken/Loop"}}}]})");
  auto* loop = Resources::Load<GameObject>("Broken/Loop");  // builds; the circular reference stays empty
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetComponent<Dialog>()->self, nullptr);
  EXPECT_EQ(Resources::Load("Broken/NotJson"), nullptr);
  EXPECT_EQ(Resources::Load("Broken/BadChildren"), nullptr);
  EXPECT_EQ(Resources::Load("../Outside"), nullptr);
  EXPECT_EQ(Resources::Load("/etc/passwd"), nullptr);
  auto* partial = Resources::Load<GameObject>("Broken/UnknownType");
  ASSERT_NE(partial, nullptr);  // the object builds, the unknown component is left out
  EXPECT_EQ(partial->componentCount(), 1);
  // Eight in all: one each for Deep, NotJson, BadChildren, the two refused paths and the unknown
  // type, and two for the loop.
  EXPECT_EQ(log.Texts(LogType::Error).size(), 8u);  // the loop: refused re-entry, then the empty reference
  EXPECT_TRUE(log.ContainsPart("refers to itself"));
  EXPECT_TRUE(log.ContainsPart("nested deeper"));
  EXPECT_TRUE(log.ContainsPart("Broken/BadChildren"));
  EXPECT_TRUE(log.ContainsPart("No.Such"));
}

// In a scene a "$ref" starts with the name of a root. Root refers to an object under Other, which
// comes later in the list, so references can only be resolved once all the roots are built.
const char* kLevel = R"({"name": "Level", "roots": [
  {"name": "Root", "components": [{"type": "Test.Dialog", "fields": {"sure": {"$ref": "Other/Sure"}}}]},
  {"name": "Other", "children": [{"name": "Sure", "components": [{"type": "Test.Button"}]}]}
]})";

// Walks through a single load, an additive load and an asynchronous single load, checking after
// each which scenes and objects remain.
TEST_F(AssetsTest, ScenesLoadSinglyAdditivelyAndKeepPersistentObjects) {
  Write("Scenes/Level.json", kLevel);
  Write("Scenes/Menu.json", R"({"name": "Menu", "roots": [{"name": "MenuRoot", "components": [{"type": "Test.Marker"}]}]})");
  auto* survivor = GameObject::Create("Survivor");
  Object::DontDestroyOnLoad(survivor);
  // A weak reference, since the single load below destroys this object and a plain pointer could
  // not be tested afterwards.
  WeakRef<GameObject> plain = GameObject::Create("Plain");
  EXPECT_EQ(survivor->scene(), SceneManager::persistentScene());

  Scene* level = SceneManager::LoadScene("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(plain);  // single mode replaced the old scene
  EXPECT_EQ(SceneManager::GetActiveScene(), level);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(level->rootCount(), 2);
  // The one Button in the level sits on an active object, so it wakes during the load without
  // further steps.
  EXPECT_EQ(gAwakes, 1);  // hooks ran once the roots arrived
  auto* dialog = level->FindRoot("Root")->GetComponent<Dialog>();
  ASSERT_NE(dialog->sure, nullptr);
  EXPECT_EQ(dialog->sure->gameObject()->name(), "Sure");

  Scene* menu = SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene(), level);  // additive keeps the active scene
  EXPECT_NE(Object::FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(GameObject::Find("MenuRoot")->scene(), menu);
  EXPECT_EQ(GameObject::Find("Survivor"), survivor);  // the persistent scene is searched too

  // The default mode is single here too, so once the frame has run the new Menu replaces both
  // Level and the earlier Menu.
  auto op = SceneManager::LoadSceneAsync("Menu");
  EXPECT_FALSE(op->isDone());
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
  EXPECT_TRUE(survivor->alive());
  EXPECT_EQ(Object::FindObjectOfType<Dialog>(), nullptr);
}

TEST_F(AssetsTest, UnknownSceneLeavesEverythingAloneAndAsyncStillCompletes) {
  testing::LogCapture log;
  WeakRef<GameObject> plain = GameObject::Create("Plain");
  EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
  // SetUp wrote a file at this very place, so only the refusal of paths that leave the scene
  // folder makes this null.
  EXPECT_EQ(SceneManager::LoadScene("../Resources/UI/Window/WinDialog"), nullptr);
  EXPECT_TRUE(plain);
  auto op = SceneManager::LoadSceneAsync("Nowhere");
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(plain);
  // One error for each of the two direct loads and one for the asynchronous load.
  EXPECT_EQ(log.Texts(LogType::Error).size(), 3u);
}

TEST_F(AssetsTest, LoadingASceneFromAHookOfALoadingSceneWaitsForTheNextFrame) {
  // The redirect sits on the first root, so a load carried out on the spot could pull the scene
  // away with B still to come. Neither document has a "name", so the scene is named after its
  // file.
  Write("Scenes/Hop.json", R"({"roots": [{"name": "A", "components": [{"type": "Test.Redirect", "fields": {"next": "Menu"}}]},
                                        {"name": "B"}]})");
  Write("Scenes/Menu.json", R"({"roots": [{"name": "MenuRoot"}]})");
  Scene* hop = SceneManager::LoadScene("Hop");
  ASSERT_NE(hop, nullptr);
  EXPECT_TRUE(Redirect::called);
  // A load asked for during another load returns null at once; the request is kept and carried out
  // in the next frame.
  EXPECT_EQ(Redirect::result, nullptr);
  EXPECT_EQ(hop->rootCount(), 2);  // built completely
  StepFrame();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(AssetsTest, WrittenSceneReadsBack) {
  Write("Scenes/Level.json", kLevel);
  Scene* level = SceneManager::LoadScene("Level");
  const auto written = ObjectDocument::WriteScene(*level);
  EXPECT_EQ(written["roots"][0]["components"][0]["fields"]["sure"]["$ref"], "Other/Sure");
  // The copy stands beside the original, which stays loaded and has objects at the same paths.
  Scene* copy = SceneManager::CreateScene("Copy");
  ASSERT_TRUE(ObjectDocument::ReadScene(nlohmann::json::parse(written.dump()), *copy));
  EXPECT_EQ(copy->rootCount(), 2);
  // Shows that the reference was resolved within the copy and not to the object of the same path
  // in Level.
  EXPECT_EQ(copy->FindRoot("Root")->GetComponent<Dialog>()->sure->gameObject()->scene(), copy);
}

}  // namespace
}  // namespace crisp::platform

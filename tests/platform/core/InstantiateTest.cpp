// Clones of live hierarchies: copied fields, re-pointed references, hooks after the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptableObject.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {
namespace {

// Clones a small window hierarchy and checks that the copy is complete and independent. The
// fixture builds a root with a title and a body child, plus an unrelated object, and fills a panel
// component with references of several kinds to them. Instantiate copies the fields that each
// type's Register function lists, so registration comes before any cloning. References to objects
// within the copied hierarchy must then point at their copies, while references leading out of it
// stay as they are.
class Label : public MonoBehaviour {
 public:
  std::string text;
  static void Register() { Reflect<Label>("Test.Label").Base<MonoBehaviour>().Field<&Label::text>("text"); }
};

class Panel : public MonoBehaviour {
 public:
  // Plain values, copied as they are; the references below are what a clone has to translate.
  int count = 0;
  std::vector<float> weights;
  Label* title = nullptr;             // inside the copied hierarchy
  GameObject* body = nullptr;         // inside
  Transform* self = nullptr;          // the root's own transform
  GameObject* outside = nullptr;      // outside: kept as it is
  std::vector<Label*> labels;         // inside, in a list
  WeakRef<Label> weakTitle;           // inside, through a weak handle
  WeakRef<GameObject> weakOutside;    // outside, through a weak handle
  // This and titleTextInAwake are left out of Register, since they record what the hook saw and
  // are not data to be copied.
  bool sawTitleInAwake = false;
  std::string titleTextInAwake;

  void Awake() override {
    // Hooks run only once every field of the whole copy is in place.
    sawTitleInAwake = title != nullptr;
    // The title may still be null here, as on a panel that has just been added and not yet filled
    // in.
    titleTextInAwake = title ? title->text : "";
  }

  // Each field to be cloned needs an entry here, and Base links in what MonoBehaviour registers
  // for itself. A new reference field without an entry would not be carried into clones or
  // re-pointed.
  static void Register() {
    Reflect<Panel>("Test.Panel")
        .Base<MonoBehaviour>()
        .Field<&Panel::count>("count")
        .Field<&Panel::weights>("weights")
        .Field<&Panel::title>("title")
        .Field<&Panel::body>("body")
        .Field<&Panel::self>("self")
        .Field<&Panel::outside>("outside")
        .Field<&Panel::labels>("labels")
        .Field<&Panel::weakTitle>("weakTitle")
        .Field<&Panel::weakOutside>("weakOutside");
  }
};

// Has no Register function on purpose: it stands for a component type that cloning knows nothing
// about.
class Unregistered : public MonoBehaviour {};

class Tuning : public ScriptableObject {
 public:
  float speed = 1;
  static void Register() { Reflect<Tuning>("Test.Tuning").Base<ScriptableObject>().Field<&Tuning::speed>("speed"); }
};

class InstantiateTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Label::Register();
    Panel::Register();
    Tuning::Register();

    // Created beside the window, not under it, so it is the target for references that must not be
    // re-pointed.
    other = GameObject::Create("Other");
    source = GameObject::Create("Window");
    source->SetLayer(5);
    source->SetHideFlags(HideFlags::HideInHierarchy);
    source->transform()->SetLocalPosition({1, 2, 3});
    auto* titleObject = GameObject::Create("Title");
    titleObject->transform()->SetParent(source->transform(), false);
    auto* bodyObject = GameObject::Create("Body");
    bodyObject->transform()->SetParent(source->transform(), false);
    // The inactive body and its disabled label below check that both flags are copied, and that
    // references into an inactive branch are still translated.
    bodyObject->SetActive(false);
    title = titleObject->AddComponent<Label>();
    title->text = "hello";
    auto* second = bodyObject->AddComponent<Label>();
    second->text = "second";
    second->SetEnabled(false);
    panel = source->AddComponent<Panel>();
    panel->count = 7;
    panel->weights = {0.5f, 2};
    panel->title = title;
    panel->body = bodyObject;
    panel->self = source->transform();
    panel->outside = other;
    // One label from each child, in a fixed order that the clone's list must keep.
    panel->labels = {title, second};
    panel->weakTitle = title;
    panel->weakOutside = other;
  }
  GameObject* other = nullptr;
  GameObject* source = nullptr;
  Label* title = nullptr;
  Panel* panel = nullptr;
};

// Expected targets are looked up by walking the clone's own children, so a reference still aimed
// at the original hierarchy fails the comparison.
TEST_F(InstantiateTest, CopiesFieldsAndRepointsReferencesIntoTheClone) {
  GameObject* clone = Object::Instantiate(source);
  ASSERT_NE(clone, nullptr);
  // The name is copied exactly, with nothing added to mark it as a clone.
  EXPECT_EQ(clone->name(), "Window");
  EXPECT_EQ(clone->layer(), 5);
  EXPECT_EQ(clone->hideFlags(), HideFlags::HideInHierarchy);
  EXPECT_EQ(clone->transform()->localPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(clone->scene(), SceneManager::GetActiveScene());

  auto* copy = clone->GetComponent<Panel>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, panel);
  EXPECT_EQ(copy->count, 7);
  EXPECT_EQ(copy->weights, (std::vector<float>{0.5f, 2}));
  Transform* copyTitle = clone->transform()->Find("Title");
  Transform* copyBody = clone->transform()->Find("Body");
  ASSERT_TRUE(copyTitle && copyBody);
  EXPECT_EQ(copy->title, copyTitle->gameObject()->GetComponent<Label>());
  EXPECT_EQ(copy->title->text, "hello");
  EXPECT_EQ(copy->body, copyBody->gameObject());
  // A reference to the root's own transform counts as inside the hierarchy and moves to the
  // clone's root.
  EXPECT_EQ(copy->self, clone->transform());
  EXPECT_EQ(copy->outside, other);
  ASSERT_EQ(copy->labels.size(), 2u);
  EXPECT_EQ(copy->labels[0], copy->title);
  // Checks a list element on the inactive body: each entry is re-pointed separately, to the label
  // of its own child.
  EXPECT_EQ(copy->labels[1], copyBody->gameObject()->GetComponent<Label>());
  EXPECT_FALSE(copy->labels[1]->enabled());
  // Weak handles follow the same rule as plain pointers: inside ones are re-pointed, outside ones
  // kept.
  EXPECT_EQ(copy->weakTitle.get(), copy->title);
  EXPECT_EQ(copy->weakOutside.get(), other);
  EXPECT_FALSE(copyBody->gameObject()->activeSelf());
  // The text as well as the pointer is checked, so the label's own fields must also have been
  // filled in before the panel's Awake ran.
  EXPECT_TRUE(copy->sawTitleInAwake);
  EXPECT_EQ(copy->titleTextInAwake, "hello");
  // The original is untouched.
  EXPECT_EQ(panel->title, title);
}

// Copying a component copies the game object that carries it, and the result is the component's
// counterpart there. The window above the title is not part of the copy, so the new object has no
// parent.
TEST_F(InstantiateTest, CloningAComponentReturnsTheMatchingComponentOfTheCopy) {
  Label* copyTitle = Object::Instantiate(title);
  ASSERT_NE(copyTitle, nullptr);
  EXPECT_NE(copyTitle, title);
  EXPECT_EQ(copyTitle->gameObject()->name(), "Title");
  EXPECT_EQ(copyTitle->text, "hello");
  EXPECT_EQ(copyTitle->transform()->parent(), nullptr);
}

TEST_F(InstantiateTest, UnderAParentKeepsLocalValuesUnlessAskedForWorld) {
  auto* holder = GameObject::Create("holder");
  // The holder's offset of 100 along x tells local from world placement. Keeping local values puts
  // the first clone at x 101 in the world; keeping world values needs a local x of -99.
  holder->transform()->SetLocalPosition({100, 0, 0});
  GameObject* local = Object::Instantiate(source, holder->transform());
  EXPECT_EQ(local->transform()->parent(), holder->transform());
  EXPECT_EQ(local->transform()->localPosition(), (Vector3{1, 2, 3}));
  GameObject* world = Object::Instantiate(source, holder->transform(), true);
  EXPECT_EQ(world->transform()->position(), (Vector3{1, 2, 3}));
  // A position passed in is a world position even when a parent is given: world x 5 under this
  // holder means local x -95.
  GameObject* placed = Object::Instantiate(source, Vector3{5, 6, 7}, Quaternion::Euler(0, 0, 90), holder->transform());
  EXPECT_EQ(placed->transform()->parent(), holder->transform());
  EXPECT_EQ(placed->transform()->position(), (Vector3{5, 6, 7}));
  EXPECT_NEAR(placed->transform()->eulerAngles().z, 90, 1e-3);
}

// An unknown component does not make the whole clone fail. It is skipped with exactly one error,
// and the registered panel beside it still comes across.
TEST_F(InstantiateTest, UnregisteredComponentsAreLeftOutWithAnError) {
  testing::LogCapture log;
  source->AddComponent<Unregistered>();
  GameObject* clone = Object::Instantiate(source);
  EXPECT_EQ(clone->GetComponent<Unregistered>(), nullptr);
  EXPECT_NE(clone->GetComponent<Panel>(), nullptr);
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

TEST_F(InstantiateTest, UiRectanglesAndSettingsAssetsAreCopied) {
  auto* ui = GameObject::Create("ui");
  auto* rect = ui->AddComponent<RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({-10, -20});
  rect->SetPivot({0, 1});
  GameObject* copy = Object::Instantiate(ui);
  // Reached through transform(), which shows that the copy's one transform is itself a rectangle
  // and not a plain transform.
  RectTransform* copyRect = copy->transform()->asRect();
  ASSERT_NE(copyRect, nullptr);
  EXPECT_EQ(copyRect->anchorMax(), (Vector2{1, 1}));
  EXPECT_EQ(copyRect->sizeDelta(), (Vector2{-10, -20}));
  EXPECT_EQ(copyRect->pivot(), (Vector2{0, 1}));

  auto* tuning = ScriptableObject::CreateInstance<Tuning>();
  tuning->SetName("Tuning");
  // Differs from the default of 1, so a newly made asset without copied fields would be noticed.
  tuning->speed = 3;
  Tuning* tuningCopy = Object::Instantiate(tuning);
  ASSERT_NE(tuningCopy, nullptr);
  EXPECT_EQ(tuningCopy->speed, 3);
  EXPECT_EQ(tuningCopy->name(), "Tuning");
}

TEST_F(InstantiateTest, CopyOfNullIsNullWithAnError) {
  testing::LogCapture log;
  // The type is spelled out because it cannot be deduced from a bare nullptr.
  EXPECT_EQ(Object::Instantiate<GameObject>(nullptr), nullptr);
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

}  // namespace
}  // namespace crisp::platform

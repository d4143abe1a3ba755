// Liveness, weak handles, destruction and component searches.
#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptableObject.h"
#include "platform/core/Time.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/Reflect.h"

namespace crisp::platform {
namespace {

// Tests how long objects live and how they are found: weak handles, deferred, delayed and
// immediate destruction, component searches, and types and methods looked up by name. Destroy
// takes effect when a later frame ends, so those tests step the engine before checking, while
// DestroyImmediate kills the object within the call. The last group destroys objects from inside
// their own hooks and coroutines, which relies on dead objects keeping their memory until the
// frame is over.
class View : public MonoBehaviour {};
class Window : public View {};
class Other : public MonoBehaviour {};

class Receiver : public MonoBehaviour {
 public:
  std::vector<std::string> got;
  void Notify(std::string text) { got.push_back(text); }
  void Response(std::string text) { got.push_back("r:" + text); }
  void Ping() { got.push_back("ping"); }

 private:
  // Private and registered as NonPublic, to show that SendMessage reaches such methods too.
  void Hidden(int value) { got.push_back("hidden" + std::to_string(value)); }

 public:
  // Has to be a member, since the address of the private Hidden cannot be taken from outside the
  // class.
  static void Register() {
    Reflect<Receiver>("Receiver")
        .Base<MonoBehaviour>()
        .Method<&Receiver::Notify>("Notify")
        .Method<&Receiver::Response>("Response")
        .Method<&Receiver::Ping>("Ping")
        .Method<&Receiver::Hidden>("Hidden", Visibility::NonPublic);
  }
};

class Failing : public MonoBehaviour {
 public:
  void Notify(std::string) { throw std::runtime_error("notify failed"); }
  static void Register() { Reflect<Failing>("Failing").Base<MonoBehaviour>().Method<&Failing::Notify>("Notify"); }
};

class ObjectTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Registered before each test body, so that lookups by name such as FindByName("Receiver")
    // succeed.
    Receiver::Register();
    Failing::Register();
  }
};

TEST_F(ObjectTest, WeakHandlesAnswerGoneAfterDestructionAndCanBeRepointed) {
  auto* a = GameObject::Create("a");
  auto* view = a->AddComponent<View>();
  WeakRef<GameObject> go = a;
  WeakRef<View> comp = view;
  // Widening a handle and copying it must keep them all tied to the same object, so every one of
  // them reads null after the destruction.
  WeakRef<Component> widened = comp;
  std::vector<WeakRef<View>> repeated{comp, comp};
  EXPECT_EQ(go.get(), a);
  Object::Destroy(a);
  EXPECT_TRUE(go);  // deferred: still there until the frame ends
  EXPECT_TRUE(a->destroyPending());
  StepFrame();
  EXPECT_FALSE(go);
  EXPECT_TRUE(go.gone());
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_EQ(widened.get(), nullptr);
  for (const auto& r : repeated) EXPECT_EQ(r.get(), nullptr);
  std::unordered_set<WeakRef<View>> set{comp};
  EXPECT_EQ(set.count(comp), 1u);  // a gone entry can still be found and removed

  auto* b = GameObject::Create("b");
  go = b;  // re-pointed, like a pooled timer reusing its handle
  EXPECT_EQ(go.get(), b);
  EXPECT_FALSE(go.gone());
}

TEST_F(ObjectTest, DestroyingAParentDestroysChildrenAndTheirComponents) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  WeakRef<View> childView = child->AddComponent<View>();
  WeakRef<GameObject> weakChild = child;
  Object::Destroy(child);  // queued for later, but its parent goes first
  // Takes the child and its component along in the same call; both handles are empty before any
  // frame has run.
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(weakChild);
  EXPECT_FALSE(childView);
  StepFrame();  // the queued entry for the child finds it gone and does nothing
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(ObjectTest, DelayedDestroyWaitsGameTime) {
  WeakRef<GameObject> go = GameObject::Create("a");
  Object::Destroy(go.get(), 1.0f);
  // Three frames of 0.25 make 0.75, short of the delay of 1. The fourth reaches exactly 1, and the
  // object is gone when that frame ends. Quarters add up without rounding error.
  StepFrames(3, 0.25);
  EXPECT_TRUE(go);
  StepFrame(0.25);
  EXPECT_FALSE(go);
}

TEST_F(ObjectTest, TransformCannotBeDestroyedOnItsOwn) {
  testing::LogCapture log;
  auto* go = GameObject::Create("a");
  // Refused with one logged error; the transform stays alive and attached to its object.
  Object::DestroyImmediate(go->transform());
  EXPECT_TRUE(go->transform()->alive());
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

TEST_F(ObjectTest, AdoptedAssetsLiveUntilDestroyed) {
  class Settings : public ScriptableObject {};
  // No local variable owns the asset. The engine keeps it, as the adopted count shows, until it is
  // destroyed explicitly.
  WeakRef<Settings> settings = ScriptableObject::CreateInstance<Settings>();
  EXPECT_EQ(engine().adoptedCount(), 1);
  Object::DestroyImmediate(settings.get());
  EXPECT_FALSE(settings);
  EXPECT_EQ(engine().adoptedCount(), 0);
}

TEST_F(ObjectTest, ComponentSearchesMatchDerivedKindsInHierarchyOrder) {
  // Builds root (View) with two children: mid (Window), which has a leaf (View) below it, and then
  // sibling (View), which is inactive.
  auto* root = GameObject::Create("root");
  auto* rootView = root->AddComponent<View>();
  auto* mid = GameObject::Create("mid");
  mid->transform()->SetParent(root->transform());
  auto* window = mid->AddComponent<Window>();
  auto* leaf = GameObject::Create("leaf");
  leaf->transform()->SetParent(mid->transform());
  auto* leafView = leaf->AddComponent<View>();
  auto* sibling = GameObject::Create("sibling");
  sibling->transform()->SetParent(root->transform());
  auto* hiddenView = sibling->AddComponent<View>();
  sibling->SetActive(false);

  EXPECT_EQ(mid->GetComponent<View>(), window);  // a Window is a View
  EXPECT_EQ(root->GetComponent<Window>(), nullptr);
  EXPECT_EQ(root->GetComponent<Other>(), nullptr);
  std::vector<View*> all;
  // The element type of the vector selects the kind to find. The result starts with the root's own
  // component and goes down through mid to leaf before it would reach sibling; inactive objects
  // are left out by default.
  root->GetComponentsInChildren(all);
  EXPECT_EQ(all, (std::vector<View*>{rootView, window, leafView}));
  all.clear();
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<View*>{rootView, window, leafView, hiddenView}));
  EXPECT_EQ(leaf->GetComponentInParent<Window>(), window);
  // An upward search begins at the object itself, so mid finds its own Window and not the View on
  // root.
  EXPECT_EQ(leaf->transform()->parent()->gameObject()->GetComponentInParent<View>(), window);
  EXPECT_EQ(root->GetComponentInChildren<Window>(), window);
  EXPECT_EQ(sibling->GetComponentInParent<View>(), rootView);  // skips the inactive own object
  EXPECT_EQ(sibling->GetComponentInParent<View>(true), hiddenView);
  // Returns the component already there; one is added only if the search finds none, as with Other
  // on the next line.
  EXPECT_EQ(mid->GetOrAddComponent<Window>(), window);
  EXPECT_NE(mid->GetOrAddComponent<Other>(), nullptr);
  EXPECT_EQ(Object::FindObjectOfType<Window>(), window);
}

TEST_F(ObjectTest, AddAndGetComponentByRegisteredType) {
  testing::LogCapture log;
  const Type* type = TypeRegistry::Instance().FindByName("Receiver");
  ASSERT_NE(type, nullptr);
  auto* go = GameObject::Create("a");
  Component* added = go->AddComponent(*type);
  // Must be an ASSERT, because the lines below dereference the result of the cast.
  ASSERT_NE(dynamic_cast<Receiver*>(added), nullptr);
  EXPECT_TRUE(static_cast<Receiver*>(added)->awakeCalled());
  EXPECT_EQ(go->GetComponent(*type), added);
  // Lookup by registered type also matches through the base, so MonoBehaviour finds the Receiver.
  EXPECT_EQ(go->GetComponent(*TypeRegistry::Instance().Find<MonoBehaviour>()), added);
  // Neither a value type nor a Transform can be added this way. Each attempt returns null and logs
  // one error, hence the 2 below.
  EXPECT_EQ(go->AddComponent(*TypeRegistry::Instance().Find<Vector3>()), nullptr);
  EXPECT_EQ(go->AddComponent(*TypeRegistry::Instance().Find<Transform>()), nullptr);
  EXPECT_EQ(log.Texts(LogType::Error).size(), 2u);
}

TEST_F(ObjectTest, SendMessageReachesEveryComponentThatHasTheMethod) {
  testing::LogCapture log;
  auto* go = GameObject::Create("JSBridge");
  auto* first = go->AddComponent<Receiver>();
  // Placed between the two receivers, so its exception would keep the second from getting "Notify"
  // if it stopped the delivery.
  go->AddComponent<Failing>();
  go->AddComponent<View>();
  auto* second = go->AddComponent<Receiver>();
  auto* child = GameObject::Create("JSBridge");  // same name below a root: not a root
  child->transform()->SetParent(GameObject::Create("Holder")->transform());
  EXPECT_EQ(GameObject::FindRoot("JSBridge"), go);
  EXPECT_EQ(GameObject::FindRoot("Missing"), nullptr);
  go->SendMessage("Notify", std::string("{\"handle\":1}"));
  go->SendMessage("Ping");
  go->SendMessage("Hidden", 7);
  // No component has this method. The call passes quietly: the one exception logged comes from
  // Failing.
  go->SendMessage("Missing", 1);
  EXPECT_EQ(first->got, (std::vector<std::string>{"{\"handle\":1}", "ping", "hidden7"}));
  EXPECT_EQ(second->got, first->got);
  EXPECT_EQ(log.Texts(LogType::Exception).size(), 1u);
  EXPECT_TRUE(log.ContainsPart("notify failed"));
}

TEST_F(ObjectTest, HideFlagsLayersAndNames) {
  auto* go = GameObject::Create("SysHttp");
  go->SetHideFlags(HideFlags::HideAndDontSave);
  EXPECT_EQ(std::uint32_t(go->hideFlags()), 61u);
  EXPECT_TRUE(HasAny(go->hideFlags(), HideFlags::HideInHierarchy));
  go->SetLayer(GameObject::kUILayer);
  EXPECT_EQ(go->layer(), 5);
  auto* view = go->AddComponent<View>();
  // A component has no name of its own; it reads and writes the name of its game object.
  EXPECT_EQ(view->name(), "SysHttp");
  view->SetName("Renamed");
  EXPECT_EQ(go->name(), "Renamed");
  EXPECT_NE(go->GetInstanceID(), view->GetInstanceID());
  EXPECT_EQ(view->Describe(), "Renamed (View)");
}

TEST(ObjectDeathTest, LayerOutOfRangeIsAContractViolation) {
  // There is no fixture here, so the test sets up its own engine before creating objects.
  testing::EngineHarness harness;
  auto* go = GameObject::Create("a");
  // 32 is the first value past the range. The call runs in a child process, so the abort does not
  // end the test run.
  EXPECT_DEATH(go->SetLayer(32), "a layer is 0 to 31");
}

}  // namespace
}  // namespace crisp::platform

namespace crisp::platform {
namespace {

class SelfDestroyer : public MonoBehaviour {
 public:
  // Selects where the object destroys itself. It must be set before the chosen hook runs.
  enum class When { Awake, Update, Routine } when = When::Update;
  // Points outside the component, so the count can be read after the component is freed. It is
  // dereferenced unchecked and must be set before Update in the Update and Routine modes.
  int* afterwards = nullptr;
  void Awake() override {
    if (when == When::Awake) DestroyImmediate(gameObject());
  }
  void Update() override {
    if (when == When::Update) {
      DestroyImmediate(gameObject());
      // Reads a member of an object that is already dead, which works only because its memory is
      // released after the frame.
      ++*afterwards;  // still inside the destroyed object's code
    }
    // Each Update starts another coroutine, yet the test expects a single increment, so no other
    // one may run on after the destruction.
    if (when == When::Routine) StartCoroutine(Later());
  }

 private:
  Routine Later() {
    co_await WaitForNextFrame{};
    // Copied into the coroutine's own frame first, so the increment does not have to read the
    // destroyed component.
    int* counter = afterwards;
    DestroyImmediate(gameObject());
    ++*counter;
  }
};

class SelfDestroyTest : public testing::EngineFixture {};

TEST_F(SelfDestroyTest, DestroyImmediateFromInsideTheObjectsOwnCodeIsSafe) {
  int afterwards = 0;
  auto* a = GameObject::Create("a");
  auto* b = a->AddComponent<SelfDestroyer>();
  b->afterwards = &afterwards;
  WeakRef<GameObject> weak = a;
  StepFrame();
  EXPECT_FALSE(weak);
  EXPECT_EQ(afterwards, 1);
  EXPECT_EQ(engine().releasedPending(), 0);  // freed once the frame was over

  auto* c = GameObject::Create("c");
  auto* d = c->AddComponent<SelfDestroyer>();
  d->when = SelfDestroyer::When::Routine;
  d->afterwards = &afterwards;
  WeakRef<GameObject> weakC = c;
  // The first frame starts the coroutine, which resumes in a later one; three frames leave room
  // for that and for the release.
  StepFrames(3);
  EXPECT_FALSE(weakC);
  EXPECT_EQ(afterwards, 2);
}

TEST_F(SelfDestroyTest, ComponentDestroyingItsObjectInAwakeReturnsAReadableDeadComponent) {
  auto* go = GameObject::Create("x");
  WeakRef<GameObject> weak = go;
  SelfDestroyer* b = nullptr;
  {
    // Awake of the default kind destroys the object before AddComponent returns.
    struct Arm : SelfDestroyer {
      // Set in the constructor because Awake runs inside AddComponent; assigning it to the
      // returned pointer would come too late.
      Arm() { when = When::Awake; }
    };
    b = go->AddComponent<Arm>();
  }
  EXPECT_FALSE(weak);
  EXPECT_FALSE(b->alive());  // the memory is kept until the end of the frame
  // Ends the frame and frees the component, so b must not be used from here on.
  StepFrame();
  EXPECT_EQ(engine().releasedPending(), 0);
}

}  // namespace
}  // namespace crisp::platform

// Lifecycle hook order under the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "platform/core/MonoBehaviour.h"

namespace crisp::platform {
namespace {

// Checks the order in which the engine calls behaviour hooks. Recorder components append
// "tag.hook" lines through this global pointer to the running fixture's journal, which lets them
// report without knowing the fixture. Table scenarios drive an engine through one parameterised
// test and compare the whole journal, with "--" entries marking the point between two phases. The
// later tests count calls or read the engine's list sizes instead, for hooks that throw,
// behaviours disabled in mid-update and classes that lack a hook.
std::vector<std::string>* gJournal = nullptr;

class Recorder : public MonoBehaviour {
 public:
  // Read at the time of each call, so the Awake and OnEnable that run inside AddComponent are
  // still written under "R", even if the caller sets another tag on the returned pointer.
  std::string tag = "R";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  // Joins tag and hook with a dot, so "P" and "OnDisable" give "P.OnDisable". With no journal set
  // the call is dropped.
  void Note(const char* hook) {
    if (gJournal) gJournal->push_back(tag + "." + hook);
  }
};

class LifecycleTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gJournal = &journal;
  }
  void TearDown() override {
    // The base teardown comes before the pointer is cleared, so hooks that fire during it still
    // write into a live journal.
    EngineFixture::TearDown();
    gJournal = nullptr;
  }

 public:
  // Hands over the lines so far and leaves the journal empty, so that a later comparison sees just
  // what follows.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

struct Scenario {
  // Becomes the last part of the generated test name, so it must be unique and use characters that
  // GoogleTest accepts there.
  const char* name;
  // A plain function pointer, so the scenario lambdas cannot capture; they reach the engine and
  // the journal through the fixture argument.
  void (*run)(LifecycleTest&);
  Lines expected;
};

// Each scenario acts on a fresh engine; the journal is compared as a whole.
const Scenario kScenarios[] = {
    {"AddOnActiveObjectRunsAwakeEnableThenStartBeforeFirstUpdate",
     [](LifecycleTest& t) {
       GameObject::Create("a")->AddComponent<Recorder>();
       // Splits what AddComponent did at once from what waited for the frame: Awake and OnEnable
       // land before the marker, Start after it.
       t.journal.push_back("--");
       t.StepFrame();
     },
     {"R.Awake", "R.OnEnable", "--", "R.Start", "R.Update", "R.LateUpdate"}},
    {"InactiveObjectDefersAwakeUntilActivated",
     [](LifecycleTest& t) {
       auto* go = GameObject::Create("a");
       go->SetActive(false);
       go->AddComponent<Recorder>();
       // A whole frame passes while the object is inactive. The marker being the first expected
       // line proves that no hook ran in it.
       t.StepFrame();
       t.journal.push_back("--");
       go->SetActive(true);
       t.StepFrame();
     },
     {"--", "R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}},
    {"DisabledComponentAwakesButNeitherEnablesNorUpdates",
     [](LifecycleTest& t) {
       auto* go = GameObject::Create("a");
       go->SetActive(false);
       // The component is disabled while its object is still inactive. On an active object
       // AddComponent would already have run OnEnable.
       go->AddComponent<Recorder>()->SetEnabled(false);
       go->SetActive(true);
       t.StepFrame();
     },
     {"R.Awake"}},
    {"StartRunsOnceAcrossDisableAndEnable",
     [](LifecycleTest& t) {
       auto* r = GameObject::Create("a")->AddComponent<Recorder>();
       t.StepFrame();
       r->SetEnabled(false);
       // This frame adds no lines. After the next enable, OnEnable is followed directly by Update,
       // with no second Start.
       t.StepFrame();
       r->SetEnabled(true);
       t.StepFrame();
     },
     {"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate", "R.OnDisable", "R.OnEnable", "R.Update",
      "R.LateUpdate"}},
    {"DisabledBeforeFirstFrameStartsWhenEnabled",
     [](LifecycleTest& t) {
       auto* r = GameObject::Create("a")->AddComponent<Recorder>();
       // Disabling before the first frame postpones Start without losing it: the next frame skips
       // it, and the frame after enabling runs it.
       r->SetEnabled(false);
       t.StepFrame();
       r->SetEnabled(true);
       t.StepFrame();
     },
     {"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}},
    {"DeactivatingParentDisablesChildren",
     [](LifecycleTest& t) {
       auto* parent = GameObject::Create("p");
       auto* child = GameObject::Create("c");
       child->transform()->SetParent(parent->transform());
       child->AddComponent<Recorder>();
       // The child gets OnDisable although its own active flag stays true; what changed is its
       // state in the hierarchy.
       parent->SetActive(false);
       EXPECT_TRUE(child->activeSelf());
       EXPECT_FALSE(child->activeInHierarchy());
       t.StepFrame();
       // No frame follows, and the one before ran while the child was inactive, so the expected
       // list ends at OnEnable without a Start.
       parent->SetActive(true);
     },
     {"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnEnable"}},
    {"DeferredDestroyRunsDisableThenDestroyAtFrameEnd",
     [](LifecycleTest& t) {
       auto* go = GameObject::Create("a");
       go->AddComponent<Recorder>();
       t.StepFrame();
       // Only marks the object for destruction, so it still gets the Update and LateUpdate of the
       // next frame before OnDisable and OnDestroy.
       Object::Destroy(go);
       t.journal.push_back("--");
       t.StepFrame();
     },
     {"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate", "--", "R.Update", "R.LateUpdate",
      "R.OnDisable", "R.OnDestroy"}},
    {"DestroyImmediateOfParentDisablesAllBeforeAnyDestroy",
     [](LifecycleTest& t) {
       auto* parent = GameObject::Create("p");
       parent->AddComponent<Recorder>()->tag = "P";
       auto* child = GameObject::Create("c");
       child->transform()->SetParent(parent->transform());
       child->AddComponent<Recorder>()->tag = "C";
       // Removes the Awake and OnEnable lines, which leaves the two passes of the destruction:
       // OnDisable for parent and child, then OnDestroy for both.
       t.journal.clear();
       Object::DestroyImmediate(parent);
     },
     {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
    {"NeverAwakenedComponentGetsNoDestroy",
     [](LifecycleTest&) {
       auto* go = GameObject::Create("a");
       go->SetActive(false);
       go->AddComponent<Recorder>();
       // Awake never ran on this component, so neither OnDisable nor OnDestroy is due and the
       // journal stays empty.
       Object::DestroyImmediate(go);
     },
     {}},
    {"ComponentDestroyLeavesObject",
     [](LifecycleTest& t) {
       auto* go = GameObject::Create("a");
       auto* r = go->AddComponent<Recorder>();
       // Destroyed before its first frame, the component still gets Start and one full update. The
       // object itself must survive.
       Object::Destroy(r);
       t.StepFrame();
       EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
       EXPECT_TRUE(go->alive());
     },
     {"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"}},
    {"ApplicationQuitReachesLiveBehaviours",
     [](LifecycleTest& t) {
       GameObject::Create("a")->AddComponent<Recorder>();
       auto* off = GameObject::Create("b");
       off->AddComponent<Recorder>()->tag = "Off";
       off->SetActive(false);
       t.journal.clear();
       t.engine().RunApplicationQuit();
       // The repeated call must add nothing: the expected list holds a single line, and none from
       // the inactive "Off".
       t.engine().RunApplicationQuit();
     },
     {"R.OnApplicationQuit"}},
};

// WithParamInterface adds just the parameter access. TestWithParam would bring in a second
// ::testing::Test base next to the fixture's.
class LifecycleOrder : public LifecycleTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  GetParam().run(*this);
  EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LifecycleOrder, ::testing::ValuesIn(kScenarios),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(LifecycleTest, EngineTeardownDestroysEverything) {
  GameObject::Create("a")->AddComponent<Recorder>();
  StepFrame();
  Take();
  // Shut down inside the test body, because the journal has to be checked before TearDown runs.
  ShutDownEngine();
  EXPECT_EQ(journal, (Lines{"R.OnDisable", "R.OnDestroy"}));
}

class Thrower : public MonoBehaviour {
 public:
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the total shows how often the hook was entered.
    ++updates;
    throw std::runtime_error("boom");
  }
};

TEST_F(LifecycleTest, FailingHookIsLoggedAndFrameCarriesOn) {
  testing::LogCapture log;
  auto* thrower = GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("a")->AddComponent<Recorder>();
  // Two frames must give two updates of each behaviour and two logged exceptions: a throw neither
  // disables the thrower nor stops the recorder.
  StepFrames(2);
  EXPECT_EQ(thrower->updates, 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.Update"), 2);
  EXPECT_EQ(log.Texts(LogType::Exception).size(), 2u);
}

class SelfDisabler : public MonoBehaviour {
 public:
  MonoBehaviour* other = nullptr;
  // Disables another entry and then itself while the engine is still going through the updating
  // behaviours.
  void Update() override { other->SetEnabled(false); SetEnabled(false); }
};

TEST_F(LifecycleTest, DisablingDuringUpdateSkipsNothingAndCallsNothingTwice) {
  // The disabler sits first; the recorder it disables this frame must not update this frame
  // if it comes after, and must not be visited twice when the list compacts.
  auto* go = GameObject::Create("a");
  auto* first = go->AddComponent<Recorder>();
  first->tag = "A";
  auto* disabler = go->AddComponent<SelfDisabler>();
  auto* last = go->AddComponent<Recorder>();
  last->tag = "B";
  disabler->other = last;
  StepFrame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.Update"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.LateUpdate"), 1);
  StepFrame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 2);
  // Three behaviours were updating; the disabler and "B" are now off, which leaves "A".
  EXPECT_EQ(engine().behaviours().updatingCount(), 1u);
}

}  // namespace
}  // namespace crisp::platform

namespace crisp::platform {
namespace {

class Quiet : public MonoBehaviour {};
class OnlyLate : public MonoBehaviour {
 public:
  int lates = 0;
  void LateUpdate() override { ++lates; }
};

TEST_F(LifecycleTest, HooksAClassDoesNotDefineLeaveTheFrameLists) {
  auto* quiet = GameObject::Create("q")->AddComponent<Quiet>();
  auto* late = GameObject::Create("l")->AddComponent<OnlyLate>();
  StepFrame();
  EXPECT_EQ(engine().behaviours().updatingCount(), 0u);
  EXPECT_EQ(engine().behaviours().lateUpdatingCount(), 1u);
  // Disabling and enabling again must not put a behaviour into a list whose hook its class lacks,
  // nor enter it twice where it belongs.
  quiet->SetEnabled(false);
  quiet->SetEnabled(true);
  late->SetEnabled(false);
  late->SetEnabled(true);
  StepFrames(2);
  EXPECT_EQ(engine().behaviours().updatingCount(), 0u);
  EXPECT_EQ(engine().behaviours().lateUpdatingCount(), 1u);
  // One frame before the toggling and two after it make 3; a duplicate entry would give more.
  EXPECT_EQ(late->lates, 3);
}

}  // namespace
}  // namespace crisp::platform

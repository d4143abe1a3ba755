/*
 * Exercises member access by name against a small class hierarchy registered with the platform's
 * reflection. The suite registers its types once; gtest then builds a new fixture, and so a new
 * WinMain, for each test. WinMain registers no members of its own, so every successful lookup on
 * it has to go through the base to what Window registered. A name that is not found must end
 * quietly as nullopt, false or an empty value, while a method that is found but fails must leave
 * one exception log and let the caller continue.
 */
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/Kit/ReflectionKit.h"
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "platform/reflect/Reflect.h"

namespace crisp {
namespace {

using platform::Reflect;
using platform::Value;
using platform::Visibility;

struct Widget {
  virtual ~Widget() = default;
};
// Gives the field tests a type below Widget, so they can ask for a type both above and below the
// declared one.
struct Button : Widget {};

// Its members differ in visibility, staticness, type and writability, so that the lookup rules can
// be told apart. The calls list records which methods really ran and in what order.
class Window {
 public:
  virtual ~Window() = default;
  Widget* widget = nullptr;
  Button* button = nullptr;
  int count = 1;
  std::string title = "main";
  // Shared by all windows and not reset by the fixture: the 4 stored by the SetField test stays
  // for the tests that run after it.
  static inline int instances = 0;
  // Public in C++ but registered as NonPublic. The lookups go by the registered visibility, so
  // GetField and ForeachField must both pass over it.
  int hiddenField = 0;

  int Count() const { return count; }
  void SetCount(int v) { count = v; }
  Widget* Current() const { return widget; }

  std::vector<std::string> calls;
  void OnOpen() { calls.push_back("OnOpen"); }
  void Greet(const std::string& who) { calls.push_back("Greet " + who); }
  int Sum(int a, int b) { return a + b; }
  void Throw() { throw std::runtime_error("boom"); }
  // throw_with_nested stores the exception being handled inside the new one, so it has to be
  // called within the catch block. The failure test expects the log to show the inner message and
  // not the outer.
  void ThrowWrapped() {
    try {
      throw std::logic_error("inner cause");
    } catch (...) {
      std::throw_with_nested(std::runtime_error("outer wrapper"));
    }
  }
  // An int is not a std::exception and has no what(), so only a catch-all handler can stop it and
  // the log can only say that the exception is unknown.
  void ThrowOther() { throw 42; }

  // Being a member lets it take the addresses of the private Secret, Close and Version. The order
  // of the Field and Property calls is the order the Foreach test expects. Close is registered as
  // "CloseMethodFade", and that registered name is the one the lookups use.
  static void RegisterType() {
    Reflect<Window>("Window")
        .Field<&Window::widget>("widget")
        .Field<&Window::button>("button")
        .Field<&Window::count>("count")
        .Field<&Window::title>("title")
        .Field<&Window::instances>("instances")
        .Field<&Window::hiddenField>("hiddenField", Visibility::NonPublic)
        .Property<&Window::Count, &Window::SetCount>("Count")
        .Property<&Window::Current>("Current")
        .Property<&Window::Secret>("Secret", Visibility::NonPublic)
        .Method<&Window::OnOpen>("OnOpen")
        .Method<&Window::Greet>("Greet")
        .Method<&Window::Sum>("Sum")
        .Method<&Window::Throw>("Throw")
        .Method<&Window::ThrowWrapped>("ThrowWrapped")
        .Method<&Window::ThrowOther>("ThrowOther")
        .Method<&Window::Close>("CloseMethodFade", Visibility::NonPublic)
        .Method<&Window::Version>("Version", Visibility::NonPublic);
  }

 private:
  int Secret() const { return 99; }
  void Close() { calls.push_back("Close"); }
  static int Version() { return 3; }
};

class WinMain : public Window {
 public:
  static void RegisterType() { Reflect<WinMain>("WinMain").Base<Window>(); }
};

class ReflectionKitTest : public ::testing::Test {
 protected:
  // Runs once before the first test. Widget comes before Button and Window before WinMain, so a
  // base is already registered when a derived type names it.
  static void SetUpTestSuite() {
    Reflect<Widget>("Widget");
    Reflect<Button>("Button").Base<Widget>();
    Window::RegisterType();
    WinMain::RegisterType();
  }
  WinMain window;
};

// The declared type of the field decides, not the type of the object it points to. Pointers may be
// read as a base type, but numbers need the exact type: the int "count" read as int64_t gives
// nullopt instead of widening.
TEST_F(ReflectionKitTest, FieldsOfTheDeclaredTypeOrDerived) {
  Button button;
  window.widget = &button;
  window.button = &button;
  // Declared Widget*: read as Widget*; declared Button*: readable as Widget* too.
  EXPECT_EQ(ReflectionKit::GetField<Widget*>(&window, "widget"), static_cast<Widget*>(&button));
  EXPECT_EQ(ReflectionKit::GetField<Widget*>(&window, "button"), static_cast<Widget*>(&button));
  // Declared type is a base of the asked type: none, even though a Button is stored.
  EXPECT_EQ(ReflectionKit::GetField<Button*>(&window, "widget"), std::nullopt);
  // Empty reference: none.
  window.widget = nullptr;
  EXPECT_EQ(ReflectionKit::GetField<Widget*>(&window, "widget"), std::nullopt);
  EXPECT_EQ(ReflectionKit::GetField<int>(&window, "count"), 1);
  EXPECT_EQ(ReflectionKit::GetField<std::int64_t>(&window, "count"), std::nullopt);
  EXPECT_EQ(ReflectionKit::GetField<int>(&window, "missing"), std::nullopt);
  EXPECT_EQ(ReflectionKit::GetField<int>(&window, "hiddenField"), std::nullopt);
  EXPECT_EQ(ReflectionKit::GetField<int>(&window, "Count"), std::nullopt);  // a property, not a field
  // A null target gives the same nullopt as a missing field, so a caller cannot tell the two apart
  // from the result.
  EXPECT_EQ(ReflectionKit::GetField<int>(static_cast<Window*>(nullptr), "count"), std::nullopt);
}

// The checks read the members directly, because a refused write shows only in the old value still
// being there.
TEST_F(ReflectionKitTest, SetFieldStoresOnlyForAMatchingDeclaredType) {
  ReflectionKit::SetField<std::string>(&window, "title", "other");
  EXPECT_EQ(window.title, "other");
  ReflectionKit::SetField<double>(&window, "count", 5.0);  // double is not int: nothing
  EXPECT_EQ(window.count, 1);
  // A static field can be written through an instance, and the value lands in the one shared
  // variable.
  ReflectionKit::SetField<int>(&window, "instances", 4);
  EXPECT_EQ(Window::instances, 4);
  Widget plain;
  // Accepting this would leave a Button* pointing at a plain Widget, which is not a Button.
  ReflectionKit::SetField<Widget*>(&window, "button", &plain);  // Widget is a base of Button: nothing
  EXPECT_EQ(window.button, nullptr);
  // Nothing to compare here: the test passes as long as the call returns normally.
  ReflectionKit::SetField<int>(&window, "missing", 1);
}

TEST_F(ReflectionKitTest, PropertiesArePublicOnly) {
  ReflectionKit::SetProperty<int>(&window, "Count", 8);
  EXPECT_EQ(window.count, 8);
  EXPECT_EQ(ReflectionKit::GetProperty<int>(&window, "Count"), 8);
  EXPECT_EQ(ReflectionKit::GetProperty<int>(&window, "Secret"), std::nullopt);
  // The property exists and its type matches, but widget is null in a new window, and an empty
  // reference reads as nullopt just as it does for fields.
  EXPECT_EQ(ReflectionKit::GetProperty<Widget*>(&window, "Current"), std::nullopt);
  ReflectionKit::SetProperty<Widget*>(&window, "Current", nullptr);  // read-only: nothing
}

// The exact lists also show what is left out: hiddenField and Secret are missing because they are
// NonPublic, while the static "instances" is visited with the others.
TEST_F(ReflectionKitTest, ForeachVisitsPublicMembersInOrder) {
  std::vector<std::string> fields, properties;
  ReflectionKit::ForeachField(&window, [&](const platform::BoundField& f) { fields.push_back(f->Name()); });
  ReflectionKit::ForeachProperty(&window, [&](const platform::BoundField& f) { properties.push_back(f->Name()); });
  EXPECT_EQ(fields, (std::vector<std::string>{"widget", "button", "count", "title", "instances"}));
  EXPECT_EQ(properties, (std::vector<std::string>{"Count", "Current"}));
}

// Methods differ from fields and properties in that NonPublic ones are found by default.
TEST_F(ReflectionKitTest, MethodsOfAnyAccessThroughBases) {
  EXPECT_TRUE(ReflectionKit::HasMethod(&window, "OnOpen"));
  EXPECT_TRUE(ReflectionKit::HasMethod(&window, "CloseMethodFade"));
  EXPECT_TRUE(ReflectionKit::HasMethod(&window, "Version"));
  // Version is static, so a search narrowed to instance members must miss it.
  EXPECT_FALSE(ReflectionKit::HasMethod(&window, "Version", platform::kAllInstanceMembers));
  EXPECT_FALSE(ReflectionKit::HasMethod(&window, "onopen"));

  EXPECT_TRUE(ReflectionKit::Invoke(&window, "OnOpen"));
  EXPECT_TRUE(ReflectionKit::Invoke(&window, "Greet", {std::string("bob")}));
  EXPECT_TRUE(ReflectionKit::Invoke(&window, "CloseMethodFade"));
  EXPECT_FALSE(ReflectionKit::Invoke(&window, "Missing"));
  // Three entries for four Invoke calls: the missing name ran nothing.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"OnOpen", "Greet bob", "Close"}));

  EXPECT_EQ(std::any_cast<int>(ReflectionKit::Call(&window, "Sum", {2, 3})), 5);
  EXPECT_EQ(std::any_cast<int>(ReflectionKit::Call(&window, "Version")), 3);
  // A missing method and a void one both give an empty value. Only HasMethod or the result of
  // Invoke separates the two cases.
  EXPECT_FALSE(ReflectionKit::Call(&window, "Missing").has_value());
  EXPECT_FALSE(ReflectionKit::Call(&window, "OnOpen").has_value());
}

// One failing call and the text its log must contain. A null notLogged means there is no text to
// rule out.
struct FailureCase {
  const char* method;
  std::vector<Value> args;
  const char* logged;  // part of the exception log's text
  const char* notLogged;
};

TEST_F(ReflectionKitTest, FailuresInsideMethodsAreLoggedAndTheCallerGoesOn) {
  // The first three fail inside the method body. The last two fail while the arguments are matched
  // to the parameters, so Sum and Greet themselves never run.
  const FailureCase cases[] = {
      {"Throw", {}, "boom", nullptr},
      {"ThrowWrapped", {}, "inner cause", "outer wrapper"},
      {"ThrowOther", {}, "unknown exception", nullptr},
      {"Sum", {1}, "argument", nullptr},                        // wrong count
      {"Greet", {std::vector<int>{}}, "argument 0", nullptr},   // does not convert
  };
  for (const FailureCase& c : cases) {
    testing::LogCapture capture;
    // True although the call failed: the result says that the method was found, not that it
    // succeeded.
    EXPECT_TRUE(ReflectionKit::Invoke(&window, c.method, platform::Args(c.args))) << c.method;
    const auto exceptions = capture.Texts(platform::LogType::Exception);
    // Has to be an ASSERT, since the lines below index exceptions[0].
    ASSERT_EQ(exceptions.size(), 1u) << c.method;
    EXPECT_NE(exceptions[0].find(c.logged), std::string::npos) << exceptions[0];
    // Searching a string for a null pointer is undefined, so the check is skipped.
    if (c.notLogged != nullptr) {
      EXPECT_EQ(exceptions[0].find(c.notLogged), std::string::npos) << exceptions[0];
    }

    // Without clearing, the count below would include the log from Invoke and come to 2.
    capture.Clear();
    EXPECT_FALSE(ReflectionKit::Call(&window, c.method, platform::Args(c.args)).has_value());
    EXPECT_EQ(capture.Texts(platform::LogType::Exception).size(), 1u);
  }
}

TEST_F(ReflectionKitTest, DispatchByNameAllocatesNothingOnceWarm) {
  // Both argument arrays are built before counting starts, so that only the dispatch itself is
  // measured.
  const Value sumArgs[] = {2, 3};
  // Too long to be stored inside the std::string object, so copying this text on the way would
  // allocate and be counted.
  const Value textArgs[] = {std::string("a name longer than the small-string buffer")};
  window.calls.reserve(64);
  ReflectionKit::Call(&window, "Sum", sumArgs);  // builds the class's lookup cache
  // Has to come after the warm-up call, or building the cache would be counted too.
  testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) {
    ReflectionKit::Call(&window, "Sum", sumArgs);
    ReflectionKit::HasMethod(&window, "Greet");
    ReflectionKit::Invoke(&window, "Missing", textArgs);
    ReflectionKit::GetField<int>(&window, "count");
  }
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST_F(ReflectionKitTest, MissingMembersAreSilent) {
  testing::LogCapture capture;
  EXPECT_FALSE(ReflectionKit::HasMethod(&window, "Nope"));
  EXPECT_FALSE(ReflectionKit::Invoke(&window, "Nope"));
  // A null target is as silent as a missing name, even though "OnOpen" exists.
  EXPECT_FALSE(ReflectionKit::Invoke(static_cast<Window*>(nullptr), "OnOpen"));
  EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace crisp

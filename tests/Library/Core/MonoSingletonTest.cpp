/*
 * Checks how MonoSingleton services come into being: found in the scene, built on a fresh object,
 * or cloned from a declared template. RegisterTestServices() gives some of the small services
 * below a declaration, and those it leaves out show the defaults. The fixture replaces the
 * resource loader with a lambda that looks paths up in templates_, so a test fills that map before
 * it asks for the service. When a template fails, Instance() throws while Create() logs, and
 * Existing() reports the current instance without creating one. The last test leaves the default
 * loader in place and feeds it a real JSON file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "Library/Core/MonoSingleton.h"
#include "Library/Core/MonoSingletonTemplates.h"
#include "Library/Core/ServiceDeclarations.h"
#include "common/EngineFixture.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/assets/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/reflect/Reflect.h"

using namespace crisp;
using platform::GameObject;
using platform::HideFlags;
using platform::LogType;
using platform::Reflect;

namespace {

struct Counters {
  int awakes = 0;
};

class PlainService : public MonoSingleton<PlainService> {
 public:
  // Static, so the count carries over between tests in one process; a test that reads it resets it
  // first.
  static inline Counters counters;

 protected:
  void Awake() override { ++counters.awakes; }
};

class FoundService : public MonoSingleton<FoundService> {};

class ShownService : public MonoSingleton<ShownService> {};

class InheritedDeclaration : public MonoSingleton<InheritedDeclaration> {};

class TemplatedService : public MonoSingleton<TemplatedService> {
 public:
  int setting = 0;
};

class NamedTemplateService : public MonoSingleton<NamedTemplateService> {};

class BundleService : public MonoSingleton<BundleService> {};

// Calls Instance() while its own Awake() is running, before the outer Instance() call has
// returned. The lookup must already see the component being added, or it would start a second
// creation.
class SelfFinding : public MonoSingleton<SelfFinding> {
 public:
  SelfFinding* seenInAwake = nullptr;

 protected:
  void Awake() override { seenInAwake = Instance(); }
};

class WrongTemplateService : public MonoSingleton<WrongTemplateService> {};

// An empty path declares no template, so the service gets a plain new object. With a path,
// resource chooses between the resource loader (true) and the bundle loader (false). An empty name
// falls back to the class name.
MonoSingletonAttribute Declared(std::string path, HideFlags flags, bool resource, std::string name = "") {
  MonoSingletonAttribute a;
  a.name = std::move(name);
  a.path = std::move(path);
  a.hideFlags = flags;
  a.resource = resource;
  return a;
}

void RegisterTestServices() {
  Reflect<ShownService>("ShownService").Attribute(Declared("", HideFlags::None, false));
  // The attribute is attached to the base class alone, so the service's declaration can be found
  // only by following the Base link registered next.
  Reflect<MonoSingleton<InheritedDeclaration>>("MonoSingleton<InheritedDeclaration>")
      .Attribute(Declared("", HideFlags::None, false));
  Reflect<InheritedDeclaration>("InheritedDeclaration").Base<MonoSingleton<InheritedDeclaration>>();
  Reflect<TemplatedService>("TemplatedService").Attribute(Declared("Core/TemplatedService", HideFlags::None, true));
  Reflect<NamedTemplateService>("NamedTemplateService")
      .Attribute(Declared("Core/Named", HideFlags::HideInHierarchy, true, "CustomName"));
  Reflect<BundleService>("BundleService").Attribute(Declared("Assets/Content/Core/BundleService", HideFlags::None, false));
  Reflect<WrongTemplateService>("WrongTemplateService").Attribute(Declared("Core/Wrong", HideFlags::None, true));
}

class MonoSingletonTest : public crisp::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterTestServices();
    // The lambda captures this, so TearDown() has to put the previous loader back before the
    // fixture object goes away.
    previous_ = MonoSingletonTemplates::SetResourceLoader(
        [this](const std::string& path, const std::string& cloneName) -> GameObject* {
          // Counted before the lookup, so failed loads count as well and tests can observe
          // retries.
          ++loads_;
          auto it = templates_.find(path);
          if (it == templates_.end()) return nullptr;
          GameObject* clone = GameObject::Create(cloneName);
          it->second(clone);
          return clone;
        });
  }
  void TearDown() override {
    MonoSingletonTemplates::SetResourceLoader(previous_);
    EngineFixture::TearDown();
  }

  // What cloning each template path builds on the clone.
  std::map<std::string, std::function<void(GameObject*)>> templates_;
  int loads_ = 0;
  ServiceTemplateLoader previous_;
};

bool InPersistentScene(platform::Component* c) {
  return c->gameObject()->scene() == platform::SceneManager::persistentScene();
}

}  // namespace

TEST_F(MonoSingletonTest, UndeclaredServiceGetsAFreshHiddenPersistentObjectNamedAfterItsClass) {
  PlainService::counters = {};
  PlainService* service = PlainService::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->gameObject()->name(), "PlainService");
  EXPECT_EQ(service->gameObject()->hideFlags(), HideFlags::HideInHierarchy);
  EXPECT_TRUE(InPersistentScene(service));
  EXPECT_EQ(PlainService::Instance(), service);
  // With a live instance Create() changes nothing: the pointer stays the same and Awake has run
  // once in total.
  PlainService::Create();
  EXPECT_EQ(PlainService::Instance(), service);
  EXPECT_EQ(PlainService::counters.awakes, 1);
}

// A component that was placed by hand keeps its object's name, flags and scene. Being undeclared,
// the service would otherwise have been hidden and put in the persistent scene.
TEST_F(MonoSingletonTest, ComponentAlreadyInTheSceneIsUsedAsFound) {
  GameObject* existing = GameObject::Create("Existing");
  existing->SetHideFlags(HideFlags::None);
  auto* found = existing->AddComponent<FoundService>();
  EXPECT_EQ(FoundService::Instance(), found);
  EXPECT_EQ(existing->name(), "Existing");
  EXPECT_EQ(existing->hideFlags(), HideFlags::None);
  EXPECT_FALSE(InPersistentScene(found));
}

TEST_F(MonoSingletonTest, DeclarationsDecideVisibilityAndAreInheritedFromBaseClasses) {
  ShownService* shown = ShownService::Instance();
  EXPECT_EQ(shown->gameObject()->name(), "ShownService");
  EXPECT_EQ(shown->gameObject()->hideFlags(), HideFlags::None);
  EXPECT_TRUE(InPersistentScene(shown));
  InheritedDeclaration* inherited = InheritedDeclaration::Instance();
  EXPECT_EQ(inherited->gameObject()->name(), "InheritedDeclaration");
  EXPECT_EQ(inherited->gameObject()->hideFlags(), HideFlags::None);
}

TEST_F(MonoSingletonTest, DeclaredTemplateIsClonedUnderTheClassNameOrTheDeclaredName) {
  // The 7 is set on the clone, so reading it back through Instance() shows that the cloned
  // component became the instance, not a newly added one.
  templates_["Core/TemplatedService"] = [](GameObject* clone) { clone->AddComponent<TemplatedService>()->setting = 7; };
  templates_["Core/Named"] = [](GameObject* clone) { clone->AddComponent<NamedTemplateService>(); };

  TemplatedService* service = TemplatedService::Instance();
  EXPECT_EQ(service->setting, 7);
  EXPECT_EQ(service->gameObject()->name(), "TemplatedService");
  EXPECT_EQ(service->gameObject()->hideFlags(), HideFlags::None);
  EXPECT_TRUE(InPersistentScene(service));
  EXPECT_EQ(loads_, 1);

  NamedTemplateService* namedService = NamedTemplateService::Instance();
  EXPECT_EQ(namedService->gameObject()->name(), "CustomName");
  EXPECT_EQ(namedService->gameObject()->hideFlags(), HideFlags::HideInHierarchy);
}

TEST_F(MonoSingletonTest, MissingTemplateCreateLogsAndReturnsInstanceFailsAndBothRetry) {
  crisp::testing::LogCapture capture;
  TemplatedService::Create();
  EXPECT_EQ(loads_, 1);
  EXPECT_EQ(TemplatedService::Existing(), nullptr);
  auto exceptions = capture.Texts(LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("\"Core/TemplatedService\" did not load"), std::string::npos) << exceptions[0];
  EXPECT_THROW(TemplatedService::Instance(), std::runtime_error);
  EXPECT_EQ(loads_, 2);
  // A failure is not remembered: Create, Instance and Create again each reach the loader, which
  // takes loads_ from 1 to 3. That is why adding the template below is enough for the next
  // Create() to succeed.
  TemplatedService::Create();
  EXPECT_EQ(loads_, 3);

  templates_["Core/TemplatedService"] = [](GameObject* clone) { clone->AddComponent<TemplatedService>(); };
  TemplatedService::Create();
  EXPECT_NE(TemplatedService::Existing(), nullptr);
}

TEST_F(MonoSingletonTest, TemplateThroughTheBundlesFailsClearlyUntilABundleLoaderIsInstalled) {
  crisp::testing::LogCapture capture;
  // This declaration has a path but resource is false, so the load goes to the bundle loader
  // instead of the fixture's lambda. The log must hold both the reason and the path that failed.
  BundleService::Create();
  EXPECT_EQ(BundleService::Existing(), nullptr);
  EXPECT_TRUE(capture.ContainsPart("through the asset bundles"));
  EXPECT_TRUE(capture.ContainsPart("\"Assets/Content/Core/BundleService\" did not load"));

  auto previous = MonoSingletonTemplates::SetBundleLoader([](const std::string&, const std::string& name) {
    GameObject* clone = GameObject::Create(name);
    clone->AddComponent<BundleService>();
    return clone;
  });
  EXPECT_EQ(BundleService::Instance()->gameObject()->name(), "BundleService");
  MonoSingletonTemplates::SetBundleLoader(previous);
}

TEST_F(MonoSingletonTest, TemplateWithoutTheServiceComponentFailsAndLeavesNoStrayObject) {
  // The clone is created but gets no service component. It was named after the class, so finding
  // no object of that name shows that the failed clone was destroyed.
  templates_["Core/Wrong"] = [](GameObject*) {};
  EXPECT_THROW(WrongTemplateService::Instance(), std::runtime_error);
  EXPECT_EQ(GameObject::Find("WrongTemplateService"), nullptr);
  EXPECT_EQ(WrongTemplateService::Existing(), nullptr);
}

TEST_F(MonoSingletonTest, DestroyedInstanceIsReplacedByAFreshOne) {
  PlainService::counters = {};
  PlainService* first = PlainService::Instance();
  // DestroyImmediate takes effect at once, so Existing() returns null without a frame in between.
  platform::Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(PlainService::Existing(), nullptr);
  PlainService* second = PlainService::Instance();
  EXPECT_TRUE(second->alive());
  EXPECT_EQ(PlainService::counters.awakes, 2);

  platform::Object::Destroy(second->gameObject());  // deferred: still the instance this frame
  EXPECT_EQ(PlainService::Instance(), second);
  // The frame step carries out the deferred destroy, so the next Instance() builds a third object.
  // One Awake for each of the three gives the count of 3.
  StepFrame();
  EXPECT_NE(PlainService::Instance(), nullptr);
  EXPECT_EQ(PlainService::counters.awakes, 3);
}

TEST_F(MonoSingletonTest, InstanceFromInsideTheServicesOwnAwakeFindsTheNewComponent) {
  SelfFinding* service = SelfFinding::Instance();
  EXPECT_EQ(service->seenInAwake, service);
  std::vector<SelfFinding*> all;
  platform::Object::FindObjectsOfType(all);
  // A second component would mean that the nested Instance() call in Awake() had made its own.
  EXPECT_EQ(all.size(), 1u);
}


namespace {

class PackagedService : public MonoSingleton<PackagedService> {
 public:
  int setting = 0;
};

}  // namespace

// A plain TEST with its own harness, so the fixture's lambda is not installed and the default
// loader reads the file written here.
TEST(MonoSingletonPackagedTest, DefaultResourceLoaderClonesThePackagedTemplateWithItsSettings) {
  crisp::testing::EngineHarness harness;
  crisp::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Resources/Core");
  // The template's own name differs from the class name on purpose of the check below: the clone
  // must be called "PackagedService".
  std::ofstream(dir.path() / "Resources/Core/PackagedService.json")
      << R"({"name": "PackagedServiceTemplate", "components": [{"type": "PackagedService", "fields": {"setting": 42}}]})";
  platform::Resources::OverrideRoot(dir / "Resources");
  // Registering the field is what lets the 42 in the JSON reach the member.
  ReflectService<PackagedService>("PackagedService")
      .Field<&PackagedService::setting>("setting")
      .Attribute(Declared("Core/PackagedService", HideFlags::None, true));

  PackagedService* service = PackagedService::Instance();
  EXPECT_EQ(service->setting, 42);
  EXPECT_EQ(service->gameObject()->name(), "PackagedService");
  EXPECT_EQ(service->gameObject()->hideFlags(), HideFlags::None);
  EXPECT_TRUE(InPersistentScene(service));

  platform::Object::DestroyImmediate(service->gameObject());
  std::filesystem::remove(dir.path() / "Resources/Core/PackagedService.json");
  // Deleting the file is not enough, because the template loaded earlier may still be held in
  // memory. Unloading it forces Create() back to the disk, where the load now fails.
  platform::Resources::UnloadAsset(platform::Resources::Load<GameObject>("Core/PackagedService"));
  crisp::testing::LogCapture capture;
  PackagedService::Create();
  EXPECT_TRUE(capture.Contains("Cannot load the packaged resource \"Core/PackagedService\""));
  EXPECT_EQ(PackagedService::Existing(), nullptr);
}

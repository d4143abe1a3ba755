/*
 * Loads shared libraries from memory with LoadGameModule and checks success and refusal. After a
 * load, the module lists the types its entry registered, the shared TypeRegistry knows them too,
 * and the framework can add them as components. A refusal gives null and a reason in the error
 * string.
 */
#include "platform/module/GameModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "common/EngineFixture.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {
namespace {

// Reads the whole library; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadModuleBytes() {
  std::ifstream file(CRISP_TEST_MODULE_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class GameModuleTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The module's greeter names MonoBehaviour as its base and the load test looks that type up,
    // so the core types have to be registered first.
    RegisterCoreTypes();
  }
};

// One test loads the real module (a module stays loaded for the process).
TEST_F(GameModuleTest, LoadsFromBytesAndItsBehavioursRunWhenAdded) {
  const auto bytes = ReadModuleBytes();
  ASSERT_GT(bytes.size(), 1000u);
  std::string error;
  const GameModule* module = LoadGameModule(bytes, "GameLogic", &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(module->Name(), "GameLogic");
  ASSERT_EQ(module->GetTypes().size(), 2u);
  const Type* greeter = module->FindType("ModuleGreeter");
  ASSERT_NE(greeter, nullptr);
  EXPECT_NE(module->FindType("ModuleScore"), nullptr);
  EXPECT_EQ(module->FindType("MonoBehaviour"), nullptr) << "framework types are not the module's";
  // Compared by address: module and registry must hand out the same Type object.
  EXPECT_EQ(TypeRegistry::Instance().FindByName("ModuleGreeter"), greeter);

  const Type* behaviour = TypeRegistry::Instance().Find<MonoBehaviour>();
  ASSERT_NE(behaviour, nullptr);
  const auto behaviours = module->TypesDerivedFrom(*behaviour);
  // ModuleScore is registered without a base, so it is left out here.
  ASSERT_EQ(behaviours.size(), 1u);
  EXPECT_EQ(behaviours[0], greeter);

  // A component of a module type made by the framework through the registry runs the module's code.
  auto* go = GameObject::Create("host");
  Component* added = go->AddComponent(*greeter);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(go->GetComponent(*greeter), added);
  // Awakened is static and needs no object. It reads the counter inside the loaded library, so 1
  // proves that AddComponent ran the module's own Awake exactly once.
  const Value awakened = greeter->Invoke(nullptr, "Awakened");
  // The pointer form of any_cast gives null on a wrong type instead of throwing.
  ASSERT_NE(std::any_cast<int>(&awakened), nullptr);
  EXPECT_EQ(std::any_cast<int>(awakened), 1);
  ASSERT_EQ(LoadedGameModules().size(), 1u);
  EXPECT_EQ(LoadedGameModules()[0], module);
}

TEST_F(GameModuleTest, RefusesBytesThatAreNoModuleWithTheLoadersReason) {
  std::string error;
  // Compared with the count at the start, not with zero, because the load test may have run
  // earlier in this process.
  const std::size_t loadedBefore = LoadedGameModules().size();
  const std::vector<std::uint8_t> garbage(4096, 0x5a);
  EXPECT_EQ(LoadGameModule(garbage, "Garbage", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(LoadGameModule({}, "Empty", &error), nullptr);
  EXPECT_EQ(error, "the module has no bytes");

  // Truncated libraries: the loader would map them and fault on first use, so they are refused.
  const auto whole = ReadModuleBytes();
  // The cuts go from a few header bytes to a file that lacks just its last byte.
  for (const std::size_t keep : {std::size_t{10}, std::size_t{200}, whole.size() / 3, whole.size() - 1}) {
    std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_EQ(LoadGameModule(truncated, "Truncated", &error), nullptr) << keep;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(LoadedGameModules().size(), loadedBefore);
}

TEST_F(GameModuleTest, RefusesALibraryWithoutTheEntry) {
  std::ifstream file(CRISP_TEST_NO_ENTRY_MODULE_PATH, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Shows that the file was read, so the refusal below is not the one for empty input.
  ASSERT_FALSE(bytes.empty());
  std::string error;
  EXPECT_EQ(LoadGameModule(bytes, "NoEntry", &error), nullptr);
  EXPECT_NE(error.find("CrispModuleRegisterTypes"), std::string::npos) << error;
}

}  // namespace
}  // namespace crisp::platform

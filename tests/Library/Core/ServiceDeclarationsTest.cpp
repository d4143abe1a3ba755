/*
 * Pins the built-in table of service declarations and the way a row is attached to a type
 * registration. The first test compares each row by service name and then checks that certain
 * services have none. The second copies a row onto a local class and reads it back through the
 * type registry.
 */
#include <gtest/gtest.h>

#include "Library/Core/MonoSingleton.h"
#include "Library/Core/ServiceDeclarations.h"
#include "platform/reflect/Reflect.h"

using namespace crisp;
using platform::HideFlags;
using platform::Reflect;

TEST(ServiceDeclarationsTest, TableOfTheFrameworksServices) {
  struct Row {
    const char* service;
    const char* path;
    HideFlags flags;
  };
  for (const Row& row : {Row{"SysAsset", "Core/SysAsset", HideFlags::None},
                         Row{"SysAudio", "Core/SysAudio", HideFlags::None},
                         Row{"SysEffect", "Core/SysEffect", HideFlags::None},
                         Row{"SysUIEffect", "Core/SysUIEffect", HideFlags::None},
                         Row{"SysWindow", "Core/SysWindow", HideFlags::None},
                         Row{"MgrReport", "Core/MgrReport", HideFlags::None},
                         Row{"MgrUpgrade", "Core/MgrUpgrade", HideFlags::HideInHierarchy},
                         Row{"SysDebug", "", HideFlags::None}}) {
    const MonoSingletonAttribute* d = FindServiceDeclaration(row.service);
    ASSERT_NE(d, nullptr) << row.service;
    EXPECT_EQ(d->path, row.path) << row.service;
    EXPECT_EQ(d->hideFlags, row.flags) << row.service;
    // A row loads from resources exactly when it has a path, so SysDebug with its empty path
    // expects false.
    EXPECT_EQ(d->resource, std::string(row.path) != "") << row.service;
    EXPECT_EQ(d->name, "") << row.service;
  }
  for (const char* undeclared : {"SysHttp", "SysLogger", "SysNotify", "SysScene", "SysTick", "SysTimer", "MgrLoading",
                                 "Bootstrap", "JavaBridge", "JSBridge", "OCBridge"}) {
    EXPECT_EQ(FindServiceDeclaration(undeclared), nullptr) << undeclared;
  }
  // Eight rows were checked above, so a size of 8 rules out further entries.
  EXPECT_EQ(ServiceDeclarations().size(), 8u);
}

TEST(ServiceDeclarationsTest, DeclareServiceAttachesTheRowToARegistration) {
  class SysAudioLike : public MonoSingleton<SysAudioLike> {};
  // The row is looked up by the name passed here, not by the registered class name, so the two may
  // differ.
  DeclareService(Reflect<SysAudioLike>("SysAudioLike"), "SysAudio");
  const auto* d = platform::TypeRegistry::Instance().Find<SysAudioLike>()->GetAttribute<MonoSingletonAttribute>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(*d, *FindServiceDeclaration("SysAudio"));
}

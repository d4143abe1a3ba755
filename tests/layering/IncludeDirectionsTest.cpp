// The layering of the tree holds, and the check that guards it catches each kind of breach.
#include "IncludeDirections.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"

namespace crisp::layering {
namespace {

namespace fs = std::filesystem;

TEST(IncludeDirections, TheTreeKeepsItsLayering) {
  const std::vector<Violation> violations = FindViolations(CRISP_SOURCE_ROOT);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(IncludeDirections, EveryForbiddenDirectionIsReported) {
  testing::TempDir dir;
  const fs::path root = dir.path();
  Write(root / "Internal/Bootstrap.h", "#pragma once\n");
  Write(root / "Library/Core/SysNotify.h", "#pragma once\n");
  // Allowed: the standard library, same-layer and downward includes, interop on the engine.
  Write(root / "platform/core/Object.h", "#pragma once\n#include <vector>\n#include \"platform/math/Vector3.h\"\n");
  Write(root / "Library/Core/Ok.cpp", "#include \"platform/core/Object.h\"\n#include \"SysNotify.h\"\n");
  Write(root / "FixedPointPhysics/Interop/Bridge.cpp", "#include \"platform/math/Vector3.h\"\n");
  Write(root / "FixedPointPhysics/Math.cpp", "// #include \"platform/core/Object.h\" is only a comment\n");
  // Refused, one of each kind; angle brackets and relative paths count as well.
  Write(root / "platform/core/Engine.cpp", "#include <vector>\n  #  include \"Library/Core/SysNotify.h\"\n");
  Write(root / "FixedPointPhysics/FixedPoint64.cpp", "#include <platform/math/Vector3.h>\n");
  Write(root / "Library/Core/Start.cpp", "\n#include \"../../Internal/Bootstrap.h\"\n");
  Write(root / "Library/Kit/Boot.cpp", "#include \"Internal/Bootstrap.h\"\n");

  const std::vector<Violation> violations = FindViolations(root);
  ASSERT_EQ(violations.size(), 4u) << Describe(violations);
  EXPECT_EQ(violations[0].file, "FixedPointPhysics/FixedPoint64.cpp");
  EXPECT_EQ(violations[0].target, "platform/math/Vector3.h");
  EXPECT_EQ(violations[1].file, "Library/Core/Start.cpp");
  EXPECT_EQ(violations[1].line, 2);
  EXPECT_EQ(violations[1].target, "Internal/Bootstrap.h");
  EXPECT_EQ(violations[2].file, "Library/Kit/Boot.cpp");
  EXPECT_EQ(violations[3].file, "platform/core/Engine.cpp");
  EXPECT_EQ(violations[3].line, 2);
  EXPECT_EQ(violations[3].rule, "the engine layer knows nothing above it");
}

}  // namespace
}  // namespace crisp::layering

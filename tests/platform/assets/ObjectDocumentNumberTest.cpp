#include "platform/assets/ObjectDocument.h"

#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace crisp::platform {
namespace {

class ObjectDocumentNumberTest : public testing::EngineFixture {};

// A number beyond float range would become infinity and be written back as null, so the document
// is broken, not quietly changed.
TEST_F(ObjectDocumentNumberTest, PlacementNumbersBeyondFloatRangeAreRefused) {
  for (const char* text : {R"({"name": "a", "rectTransform": {"sizeDelta": [10, 2e125]}})",
                           R"({"name": "b", "transform": {"localPosition": {"x": -1e39}}})"}) {
    std::string error;
    EXPECT_EQ(ObjectDocument::ReadTemplate(nlohmann::json::parse(text), &error), nullptr) << text;
    EXPECT_NE(error.find("bad "), std::string::npos) << error;
  }
  std::string error;
  GameObject* edge = ObjectDocument::ReadTemplate(
      nlohmann::json::parse(R"({"name": "c", "transform": {"localPosition": [3.4e38, -3.4e38, 0]}})"), &error);
  ASSERT_NE(edge, nullptr) << error;
  EXPECT_FLOAT_EQ(edge->transform()->localPosition().x, 3.4e38f);
}

}  // namespace
}  // namespace crisp::platform

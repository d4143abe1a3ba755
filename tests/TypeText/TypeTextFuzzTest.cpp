// Fuzzing of the typewriter over the texts outside content brings (localised strings, server
// messages): any bytes type to completion without crashing or hanging, every shown text is the
// typed prefix (plus at most the closing tag or the transparent tail), and skipping shows the text
// without its speed markers. Driven with seeded mutations of marker- and tag-heavy samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TypeText/TypeTextProComponent.h"
#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Text.h"

namespace crisp {
namespace {

class TypeTextFuzzTest : public testing::EngineFixture {};

bool IsPrefix(const std::string& part, const std::string& whole) { return whole.compare(0, part.size(), part) == 0; }

// What the label may show: a prefix of the final text, closed by one end tag; or, with the
// transparent tail, a prefix, the transparent colour, the rest of the final text and its end.
bool ShowsTypedPart(const std::string& shown, const std::string& final, bool ctrlAlpha) {
  if (ctrlAlpha) {
    const std::size_t at = shown.find("<color=#ffffff00>");
    if (at == std::string::npos) return shown.empty() || shown == final;
    return IsPrefix(shown.substr(0, at), final) &&
           shown.substr(at + 17) == final.substr(std::min(at, final.size())) + "</color>";
  }
  if (IsPrefix(shown, final)) return true;
  for (const char* end : {"</b>", "</i>", "</size>", "</color>", "</align>"}) {
    const std::string tag = end;
    if (shown.size() >= tag.size() && shown.compare(shown.size() - tag.size(), tag.size(), tag) == 0 &&
        IsPrefix(shown.substr(0, shown.size() - tag.size()), final))
      return true;
  }
  return false;
}

TEST_F(TypeTextFuzzTest, MutatedMarkupTypesToCompletion) {
  auto* go = platform::GameObject::Create("Label");
  go->AddComponent<platform::RectTransform>();
  auto* label = go->AddComponent<platform::ui::TextPro>();
  auto* typer = go->AddComponent<TypeTextProComponent>();
  const std::vector<std::string> seeds = {
      "[speed=0.01]<b>bold</b> and <i>it</i>", "<color=#ff00ffaa>c</color><size=12>s</size><align=center>x</align>",
      "[speed=", "<size=>", "[12345678]abc[speed=0.001]", "<b><i>x</i></b>\xe4\xbd\xa0\xe5\xa5\xbd", "<align=left", "]]][[["};
  std::mt19937 random(1234);
  const std::string alphabet = "<>[]=/#.bicolrsizeaglnpd0123456789 \xe4\xbd";
  int completed = 0;
  typer->SetOnComplete([&] { ++completed; });
  for (int round = 0; round < 400; ++round) {
    std::string text = seeds[random() % seeds.size()];
    const int edits = static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      switch (random() % 3) {
        case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: text.insert(at, seeds[random() % seeds.size()]); break;
      }
    }
    typer->_ctrlAlpha = (round % 3) == 0;
    const int before = completed;
    typer->SetText(text, 0.001f);
    for (int frame = 0; frame < 4000 && typer->IsSkippable(); ++frame) {
      StepFrame(0.01);
      ASSERT_TRUE(ShowsTypedPart(label->text(), typer->finalText(), typer->_ctrlAlpha)) << text << " -> " << label->text();
    }
    ASSERT_FALSE(typer->IsSkippable()) << text;
    ASSERT_EQ(completed, before + 1) << text;
    ASSERT_EQ(typer->finalText(), TypeTextProComponent::ReplaceSpeed(text));
    typer->SetText(text, 1);
    typer->SkipTypeText();
    ASSERT_EQ(label->text(), typer->finalText());
  }
}

}  // namespace
}  // namespace crisp

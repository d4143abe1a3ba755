/*
 * Steps the typing component through frames of chosen length and compares the label's text, the
 * completion count and the skippable state. The fixture puts the label and the component on one
 * object and counts completions. SetText already shows the first letter, and later letters need
 * frames to pass. Single steps end a little before or after a pause is due, so checks do not hang
 * on exact floating-point times.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "TypeText/TypeTextProComponent.h"
#include "common/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Text.h"

namespace crisp {
namespace {

class TypeTextTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* go = platform::GameObject::Create("Label");
    go->AddComponent<platform::RectTransform>();
    label = go->AddComponent<platform::ui::TextPro>();
    typer = go->AddComponent<TypeTextProComponent>();
    typer->SetOnComplete([this] { ++completed; });
  }
  // Steps frames of `dt` for `seconds`, recording each new label text.
  void Run(double seconds, double dt = 0.01) {
    // The 1e-9 margin absorbs rounding from adding dt repeatedly: 0.2 seconds in steps of 0.01
    // gives 20 frames, not 21.
    for (double t = 0; t < seconds - 1e-9; t += dt) {
      StepFrame(dt);
      Note();
    }
  }
  void Note() {
    // Compares with the last entry alone, so a text that returns after a different one is recorded
    // again.
    if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
  }
  platform::ui::TextPro* label = nullptr;
  TypeTextProComponent* typer = nullptr;
  int completed = 0;
  std::vector<std::string> shown;
};

TEST_F(TypeTextTest, TwoLettersAtTheDefaultSpeed) {
  typer->SetText("ab");
  EXPECT_EQ(label->text(), "a");
  EXPECT_TRUE(typer->IsSkippable());
  // With the default pause of 0.05, 0.04 is too early for the second letter and 0.04 + 0.02 = 0.06
  // is past it.
  StepFrame(0.04);
  EXPECT_EQ(label->text(), "a");
  StepFrame(0.02);
  EXPECT_EQ(label->text(), "ab");
  EXPECT_EQ(completed, 0);
  // Showing the last letter does not complete the text; one more pause has to pass first.
  StepFrame(0.04);
  EXPECT_EQ(completed, 0);
  StepFrame(0.02);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(typer->IsSkippable());
}

TEST_F(TypeTextTest, SpeedMarkersChangeThePauseAndNeverShow) {
  struct Case {
    const char* text;
    double typedAfter;  // seconds until "ab" shows
  };
  // 0.2 sets the pause, while x and 0,2 leave the default 0.05; the marker is dropped from the
  // text in all three cases.
  for (const Case& c : {Case{"[speed=0.2]ab", 0.2}, Case{"[speed=x]ab", 0.05}, Case{"[speed=0,2]ab", 0.05}}) {
    completed = 0;
    typer->SetText(c.text);
    EXPECT_EQ(typer->finalText(), "ab") << c.text;
    EXPECT_EQ(label->text(), "a") << c.text;
    StepFrame(c.typedAfter - 0.01);
    EXPECT_EQ(label->text(), "a") << c.text;
    StepFrame(0.02);
    EXPECT_EQ(label->text(), "ab") << c.text;
    StepFrame(c.typedAfter + 0.01);
    EXPECT_EQ(completed, 1) << c.text;
  }
}

TEST_F(TypeTextTest, NumbersUseTheDecimalPointWhateverTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may invalidate the returned pointer.
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  typer->SetText("[speed=0.2]ab");
  StepFrame(0.1);
  EXPECT_EQ(label->text(), "a");  // 0.2, not 0 or 0.05
  // The locale belongs to the whole process, so it is restored for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(TypeTextTest, TagsAreCopiedWholeAndClosedWhileOpen) {
  typer->SetText("<b>ab</b>c");
  // Records what SetText showed at once, before Run steps its first frame.
  Note();
  Run(0.2);
  EXPECT_EQ(shown, (std::vector<std::string>{"<b>a</b>", "<b>ab</b>", "<b>ab</b>c"}));
  EXPECT_EQ(completed, 1);
}

TEST_F(TypeTextTest, TagsThatDoNotCloseOrParseAreTypedAsText) {
  typer->SetText("<align=left");
  // Eleven characters at 0.05 each take about 0.55 seconds, so one second types them all.
  Run(1);
  EXPECT_EQ(label->text(), "<align=left");
  typer->SetText("<size=big>x");
  Run(1);
  EXPECT_EQ(label->text(), "<size=big>x");
  typer->SetText("<color=#ff0000ff>r</color><size=20>s</size>");
  Note();
  EXPECT_EQ(label->text(), "<color=#ff0000ff>r</color>");
}

TEST_F(TypeTextTest, TransparentTailComesFromTheTypedAndFinalTexts) {
  typer->_ctrlAlpha = true;
  typer->SetText("a[speed=0.1]bc");
  EXPECT_EQ(label->text(), "a<color=#ffffff00>bc</color>");
  // "b" is due after the default 0.05: the marker in front of it does not lengthen the pause that
  // follows "a".
  StepFrame(0.06);
  EXPECT_EQ(label->text(), "ab<color=#ffffff00>c</color>");
}

TEST_F(TypeTextTest, SkipShowsTheFinalTextAndCompletesOnce) {
  typer->SetText("[speed=1]hello");
  typer->SkipTypeText();
  EXPECT_EQ(label->text(), "hello");
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(typer->IsSkippable());
  Run(3);
  EXPECT_EQ(completed, 1);
}

TEST_F(TypeTextTest, SpeedArgumentZeroKeepsTheDefaultAndAPositiveOneBecomesIt) {
  typer->SetText("ab", 0);
  EXPECT_FLOAT_EQ(typer->_defaultSpeed, 0.05f);
  typer->SetText("ab", 0.1f);
  typer->SetText("ab");
  EXPECT_FLOAT_EQ(typer->_defaultSpeed, 0.1f);
  // 0.07 is past the old pause of 0.05 but short of the stored 0.1, so "b" must still be missing.
  StepFrame(0.07);
  EXPECT_EQ(label->text(), "a");
}

TEST_F(TypeTextTest, TextWithNothingToTypeCompletesInsideSetTextWithTheNewCallback) {
  int previous = 0, fresh = 0;
  TypeTextProComponentUtility::TypeText(label, "[speed=0.5]<b></b>", 0, [&] { ++previous; });
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(TypeTextProComponentUtility::IsSkippable(label));
  TypeTextProComponentUtility::TypeText(label, "", 0, [&] { ++fresh; });
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(previous, 1);  // the earlier callback is not called for the new text
}

}  // namespace
}  // namespace crisp

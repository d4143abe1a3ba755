/*
 * Builds the demo window's widgets once, then redraws them from a simulation that the caller
 * passes in. PostCreate has to run first: it fills `bindings`, sets up the slider, puts the
 * pictures on the images and only then clones the trail dots. After that each Present call moves
 * the body images, adds one point to each trail if the step count changed, and rewrites the texts.
 * Input goes the other way, from the widget events out through the callbacks, without changing the
 * window here.
 */
#include "WinDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/RectTransform.h"

namespace demo {

using crisp::platform::Color;
using crisp::platform::Vector2;
using crisp::platform::Vector4;
namespace ui = crisp::platform::ui;

namespace {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

// The values go through C varargs, so callers pass plain numbers and C strings, cast to the type
// the format names. Output beyond 159 characters is cut off, so this suits single lines only.
std::string Format(const char* format, auto... values) {
  char line[160];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

void WinDemo::PostCreate() {
  bindings = std::make_unique<BindingWinDemo>(gameObject());
  if (bindings->scaler != nullptr) {
    // Laid out for 1280 x 720; any other screen scales it, balancing width and height.
    bindings->scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    bindings->scaler->referenceResolution = Vector2(kReferenceWidth, kReferenceHeight);
    bindings->scaler->matchWidthOrHeight = 0.5f;
  }
  if (bindings->textTitle != nullptr) bindings->textTitle->SetAlignment(ui::TextAnchor::MiddleLeft);
  if (bindings->textState != nullptr) bindings->textState->SetAlignment(ui::TextAnchor::UpperLeft);
  if (bindings->textPause != nullptr) bindings->textPause->SetAlignment(ui::TextAnchor::MiddleCenter);
  if (bindings->textSpeed != nullptr) bindings->textSpeed->SetAlignment(ui::TextAnchor::MiddleLeft);
  if (bindings->textFooter != nullptr) bindings->textFooter->SetAlignment(ui::TextAnchor::MiddleCenter);
  if (ui::Slider* slider = bindings->sliderSpeed) {
    slider->SetRange(kMinSpeed, kMaxSpeed);
    slider->SetWholeNumbers(true);
    if (bindings->imageSliderFill != nullptr) slider->SetFillRect(bindings->imageSliderFill->transform()->asRect());
    if (bindings->imageSliderHandle != nullptr) slider->SetHandleRect(bindings->imageSliderHandle->transform()->asRect());
  }
  ApplyArt();
  // Has to follow ApplyArt, so that the dots are cloned from a template that already carries the
  // glow sprite.
  BuildTrails();
}

void WinDemo::ApplyArt() {
  const auto backdrop = art_.SpriteOf(backdropPicture);
  const auto body = art_.SpriteOf(bodyPicture);
  const auto glow = art_.SpriteOf(glowPicture);
  // The border of 16 on each side lets one panel picture serve widgets of different sizes, from
  // the field to the slider track, when drawn sliced.
  const auto panel = art_.SpriteOf(panelPicture, Vector4(16, 16, 16, 16));
  auto show = [](ui::Image* image, const std::shared_ptr<const ui::Sprite>& sprite, bool sliced) {
    // A missing widget or picture is skipped, which leaves the image as the template set it.
    if (image == nullptr || sprite == nullptr) return;
    image->SetSprite(sprite);
    if (sliced) image->SetType(ui::ImageType::Sliced);
  };
  show(bindings->imageBackdrop, backdrop, false);
  show(bindings->imageField, panel, true);
  show(bindings->imagePanel, panel, true);
  show(bindings->imagePause, panel, true);
  show(bindings->imageSliderTrack, panel, true);
  show(bindings->imageSliderFill, panel, true);
  show(bindings->imageSliderHandle, body, false);
  show(bindings->imageStarGlow, glow, false);
  show(bindings->imageTrailTemplate, glow, false);
  for (ui::Image* image : bindings->imageBodies) show(image, body, false);
}

// Clones the dot template trailLength times per body, which makes 160 dots for four bodies at the
// default of 40. After an early return the dot lists stay empty, and MoveTrails takes that as
// having no trail to draw.
void WinDemo::BuildTrails() {
  ui::Image* dot = bindings->imageTrailTemplate;
  if (dot == nullptr || bindings->rtTrails == nullptr || trailLength <= 0) return;
  dot->gameObject()->SetActive(false);
  for (int body = 0; body < OrbitSimulation::kBodies; ++body) {
    Trail& trail = trails_[body];
    trail.history.assign(static_cast<std::size_t>(trailLength), Vector2());
    for (int i = 0; i < trailLength; ++i) {
      auto* clone = crisp::platform::Object::Instantiate(dot->gameObject(), bindings->rtTrails);
      clone->SetName("Dot" + std::to_string(body) + "_" + std::to_string(i));
      trail.dots.push_back(clone->GetComponent<ui::Image>());
    }
  }
}

Vector2 WinDemo::FieldPosition(const crisp::FixedPointVector2& position) const {
  return Vector2(static_cast<float>(position.x) * fieldScale, static_cast<float>(position.y) * fieldScale);
}

// Writes one point into the body's ring and places the dots again. A dot keeps its age for good
// and only `head` moves: with 40 slots and head at 39, the next point goes to slot 0, and the dot
// of age 1 then reads slot (0 - 1 + 40) % 40 = 39, the previous point.
void WinDemo::MoveTrails(int body, Vector2 at) {
  Trail& trail = trails_[body];
  // Without dots the history is empty as well, and the modulo below would divide by zero.
  if (trail.dots.empty()) return;
  const int length = static_cast<int>(trail.history.size());
  trail.head = (trail.head + 1) % length;
  trail.history[trail.head] = at;
  trail.filled = std::min(trail.filled + 1, length);
  const ui::Image* bodyImage = bindings->imageBodies[body];
  const Color tint = bodyImage != nullptr ? bodyImage->color() : Color::white();
  for (int age = 0; age < length; ++age) {
    ui::Image* dot = trail.dots[age];
    // The bound on `filled` hides slots that were never written: after the first point no dot
    // shows, after the second only age 1.
    const bool shown = age > 0 && age < trail.filled;  // age 0 sits under the body itself
    dot->gameObject()->SetActive(shown);
    if (!shown) continue;
    // Squared below, so the tail thins out quickly: at age 20 of 40 the fade is 0.5 and the alpha
    // 0.55 * 0.25 = 0.1375.
    const float fade = 1.0f - static_cast<float>(age) / static_cast<float>(length);
    dot->SetColor(Color(tint.r, tint.g, tint.b, 0.55f * fade * fade));
    dot->transform()->asRect()->SetAnchoredPosition(trail.history[(trail.head - age + length) % length]);
  }
}

void WinDemo::Present(const OrbitSimulation& simulation, const DemoStatus& status) {
  if (!bindings) return;
  const auto& bodies = simulation.bodies();
  // shownStep_ starts at -1, so even step 0 counts as moved. While the step count stands still,
  // repeated calls must not fill the ring with one point, or the trail would shrink into the body.
  const bool moved = simulation.steps() != shownStep_;
  shownStep_ = simulation.steps();
  std::string state = Format("step %lld    time %.3f\n", static_cast<long long>(simulation.steps()),
                             static_cast<double>(simulation.time()));
  for (int i = 0; i < OrbitSimulation::kBodies; ++i) {
    const Vector2 at = FieldPosition(bodies[i].position);
    if (ui::Image* image = bindings->imageBodies[i]) image->transform()->asRect()->SetAnchoredPosition(at);
    if (i == 0 && bindings->imageStarGlow != nullptr) bindings->imageStarGlow->transform()->asRect()->SetAnchoredPosition(at);
    if (moved) MoveTrails(i, at);
    state += Format("%-6s x %+.4f   y %+.4f\n", bodies[i].name, static_cast<double>(bodies[i].position.x),
                    static_cast<double>(bodies[i].position.y));
  }
  state += "digest " + simulation.Digest() + "\n\n";
  state += status.paused ? std::string("paused: no steps until resumed")
                         : Format("%d steps of 1/256 per frame", status.stepsPerFrame);
  if (bindings->textState != nullptr) bindings->textState->SetText(state);
  if (bindings->textPause != nullptr) bindings->textPause->SetText(status.paused ? "Resume" : "Pause");
  if (bindings->textSpeed != nullptr) bindings->textSpeed->SetText(Format("Speed  x%d", status.speed));
  // Set without notifying, so that showing the speed is not reported back as a change made by the
  // user.
  if (bindings->sliderSpeed != nullptr) bindings->sliderSpeed->SetValueWithoutNotify(static_cast<float>(status.speed));
  if (bindings->textFooter != nullptr) {
    bindings->textFooter->SetText(status.secondsLeft >= 0
                                      ? Format("The same steps give the same digest on every machine  -  ends by itself in %.1f s",
                                               static_cast<double>(status.secondsLeft))
                                      : std::string("The same steps give the same digest on every machine"));
  }
}

void WinDemo::OnButtonClickPause(crisp::platform::GameObject*) {
  if (onPause) onPause();
}

void WinDemo::OnSliderValueChangeSpeed(crisp::platform::GameObject*, float value) {
  // Rounds rather than truncates, so a value just under 3 still gives 3.
  if (onSpeed) onSpeed(static_cast<int>(std::lround(value)));
}

}  // namespace demo

// A live engine with the graphics device open, a 320 x 240 screen and helpers to build canvases
// of coloured rectangles, for the toolkit's tests.
#pragma once

#include <memory>
#include <string>

#include "common/UiRect.h"
#include "common/EngineFixture.h"
#include "common/GpuFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/graphics/GpuRenderTarget.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRenderer.h"

namespace crisp::platform::ui {

class UiFixture : public testing::GpuFixture {
 protected:
  void SetUp() override {
    GpuFixture::SetUp();
    if (HasFatalFailure()) return;
    Screen::SetSize(320, 240);
    engine_ = std::make_unique<testing::EngineHarness>();
    eventSystem = GameObject::CreateWith<EventSystem>("EventSystem");
  }
  void TearDown() override {
    renderer_.reset();
    target_.reset();
    engine_.reset();
  }

  void StepFrame() { engine_->StepFrame(); }
  void StepFrames(int n) { engine_->StepFrames(n); }

  // A screen-space canvas with a raycaster, at `order`.
  Canvas* MakeCanvas(const std::string& name, int order = 0) {
    auto* canvas = GameObject::CreateWith<Canvas>(name);
    canvas->SetSortingOrder(order);
    canvas->gameObject()->AddComponent<GraphicRaycaster>();
    canvas->Refresh();
    return canvas;
  }
  // A child object with a UI rectangle anchored at the parent's lower-left corner: `x, y` is its
  // lower-left corner, `w, h` its size, in canvas units.
  static RectTransform* MakeRect(Transform* parent, const std::string& name, float x, float y, float w, float h) {
    return crisp::testing::MakeCornerRect(parent, name, x, y, w, h);
  }
  static Image* MakeImage(Transform* parent, const std::string& name, float x, float y, float w, float h, Color c) {
    auto* image = MakeRect(parent, name, x, y, w, h)->gameObject()->AddComponent<Image>();
    image->SetColor(c);
    return image;
  }

  // Draws every canvas into a screen-sized target and reads it back.
  platform::Image Render(Color clear = Color(0.1f, 0.1f, 0.12f, 1)) {
    if (!renderer_) renderer_ = std::make_unique<UIRenderer>();
    if (!target_) target_ = std::make_unique<GpuRenderTarget>("ui test", Screen::width(), Screen::height());
    renderer_->Render(*target_, &clear);
    return target_->ReadPixels();
  }
  UIRenderer& renderer() { return *renderer_; }
  GpuRenderTarget* renderTarget() { return target_.get(); }

  static Color32 At(const platform::Image& image, int x, int yFromBottom) {
    const std::uint8_t* p = image.Pixel(x, image.height - 1 - yFromBottom);
    return {p[0], p[1], p[2], p[3]};
  }

  EventSystem* eventSystem = nullptr;

 private:
  std::unique_ptr<testing::EngineHarness> engine_;
  std::unique_ptr<UIRenderer> renderer_;
  std::unique_ptr<GpuRenderTarget> target_;
};

}  // namespace crisp::platform::ui

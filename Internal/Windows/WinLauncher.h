// The window launcher ("UI/Window/WinLauncher"): opens other windows one at a time, loading each
// template asynchronously, and shows a spinner when that takes more than 0.5 s. Requests made
// while one is served wait their turn; each request's callback gets the opened window, or none
// when it could not be created.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Internal/Windows/LauncherWindowArgs.h"
#include "Library/Core/BetterList.h"
#include "Library/View/ViewBinding.h"
#include "Library/View/ViewWindow.h"

namespace crisp {

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

struct BindingWinLauncher : ViewBinding {
  explicit BindingWinLauncher(platform::GameObject* go);
  platform::RectTransform* rtContent = nullptr;
  platform::ui::Image* imageCircle = nullptr;
  platform::ui::Text* textProgress = nullptr;
};

class WinLauncher : public ViewWindow {
 public:
  static constexpr const char* Path = "UI/Window/WinLauncher";

  static void OpenInstance(const std::string& windowPath, OpenWindowArgPtr arg = {});
  static void OpenInstance(std::function<void(ViewWindow*)> cb, const std::string& windowPath,
                           OpenWindowArgPtr arg = {});

  std::unique_ptr<BindingWinLauncher> bindings;
  BetterList<std::shared_ptr<LauncherArg>> works;

  void PostCreate() override;
  void PostOpen(const OpenWindowArgPtr& arg) override;
  void OnReOpen(const OpenWindowArgPtr& arg) override;
  void PreClose() override;

  void Execute();
  void Forward();

 private:
  void Enqueue(const OpenWindowArgPtr& arg);
  void OnCreated(ViewWindow* window);
  void ShowContent(bool shown);
  float angle_ = 0;  // of the spinner
};

}  // namespace crisp

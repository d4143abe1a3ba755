/*
 * Asks before repairing and then reports the result, both through the message box. A click opens
 * the question, its confirm answer runs RepairAndReport, and that shows one of two closing
 * messages.
 */
#include "Internal/Windows/WinFixCache.h"

#include "Internal/MgrUpgrade.h"
#include "Internal/Windows/WinMsgError.h"
#include "platform/ui/Button.h"

namespace crisp {

namespace {

// An empty `button2` leaves a box with one button, as the outcome messages use; without a callback
// the answer is simply dropped.
std::shared_ptr<MsgErrorArg> Message(const char* title, const char* content, const char* button1, const char* button2,
                                     std::function<void(bool)> callback = {}) {
  auto arg = std::make_shared<MsgErrorArg>();
  arg->title = title;
  arg->content = content;
  arg->button1 = button1;
  arg->button2 = button2;
  arg->callback = std::move(callback);
  return arg;
}

}  // namespace

BindingWinFixCache::BindingWinFixCache(platform::GameObject* go) : ViewBinding(go) {
  buttonCleanCache = Find<platform::ui::Button>("BtnCleanCache");
}

void WinFixCache::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinFixCache>(gameObject());
}

void WinFixCache::OnButtonClickCleanCache(platform::GameObject*) {
  // The lambda captures nothing, so the answer still works if this window has closed by then.
  WinMsgError::OpenInstance(Message("修复游戏", "点击修复按钮尝试修复游戏", "修复", "取消", [](bool confirmed) {
    if (confirmed) RepairAndReport();
  }));
}

bool WinFixCache::RepairAndReport() {
  // The repair returns its report directly, so the outcome box opens only after it has ended.
  const CacheRepairReport report = MgrUpgrade::Instance()->RepairCache();
  if (report.succeeded()) {
    WinMsgError::OpenInstance(Message("修复成功", "修复成功!\n重启游戏即可完成修复", "确定", ""));
  } else {
    WinMsgError::OpenInstance(Message("修复失败", "修复失败!\n请稍后重试", "确定", ""));
  }
  return report.succeeded();
}

}  // namespace crisp

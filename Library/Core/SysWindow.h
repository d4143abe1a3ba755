// SysWindow: owns every window. A window is a hierarchy cloned from an object template whose root
// carries a ViewWindow; it is registered under the path its template came from (one window per
// path), stepped through open, hide, show, close and destroy in a fixed order, published on the
// bus (channel 0, "MsgOnCreateWindow" ... "MsgOnDestroyWindow" with the window), stacked by layer
// and open order, and the target of the Escape key when it is the topmost that accepts it.
//
// Requests by name go through a queue of pooled Work records, drained in a loop: one request
// (an asynchronous template load included) finishes before the next begins; requests made from
// hooks and callbacks run after the running one, before the outer call returns unless a load is
// pending. A refused path or a failing step answers its callback with none and the queue goes on.
// The *Internal operations (and the window's own Open/Hide/Show/Close/Destroy) act at once.
//
// Template paths ending in ".prefab" load through the asset bundles, others ("UI/Window/WinSplash")
// from the packaged resources; asynchronous requests always load through the bundles.
//
// Window pointers handed out stay valid until the window is destroyed (end of that frame).
// A service (MonoSingleton, cloned from the packaged template "Core/SysWindow", whose child
// "Camera" carries the UI camera). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Library/Core/BetterList.h"
#include "Library/Core/MonoSingleton.h"
#include "Library/View/OpenWindowArg.h"
#include "platform/core/WeakRef.h"
#include "platform/reflect/Value.h"

namespace crisp {

class AssetWrapper;
struct AssetLoadResult;
class ViewWindow;

using WindowCallback = std::function<void(ViewWindow* window, const platform::Value& userData)>;

class SysWindow : public MonoSingleton<SysWindow> {
 public:
  // A queued request. Pooled (Get / Dispose); fields are not cleared on return, each request sets
  // what it uses.
  class Work {
   public:
    using Step = void (SysWindow::*)(Work* work);
    static Work* Get();
    void Dispose();

    Step execute = nullptr;
    std::string name;
    WindowCallback callback;
    OpenWindowArgPtr arg;
    int32_t layer = 0;
    platform::Value userData;

    // Bookkeeping of the queue: started, answered, and which request this record serves now.
    bool started = false;
    bool answered = false;
    uint64_t serial = 0;

   private:
    Work() = default;
    static BetterList<Work*>& pool();
  };

  SysWindow() = default;
  ~SysWindow() override;

  int64_t openOrder = 0;

  // Queued requests.
  void CreateWindow(const std::string& name, WindowCallback callback = {}, platform::Value userData = {});
  void CreateWindowAsync(const std::string& name, WindowCallback callback = {}, platform::Value userData = {});
  void OpenWindow(const std::string& name, OpenWindowArgPtr arg = {}, WindowCallback callback = {},
                  platform::Value userData = {});
  void OpenWindowAsync(const std::string& name, OpenWindowArgPtr arg = {}, WindowCallback callback = {},
                       platform::Value userData = {});
  void HideWindow(const std::string& name);
  void ShowWindow(const std::string& name);
  void CloseWindow(const std::string& name);
  void CloseAllWindows();
  void DestroyWindow(const std::string& name);
  void DestroyAllWindows();
  void DestroyAllWindowsByLayer(int32_t layer);

  // Immediate operations.
  ViewWindow* GetWindow(const std::string& name) const;
  void OpenWindowInternal(ViewWindow* window, const OpenWindowArgPtr& arg);
  void HideWindowInternal(ViewWindow* window);
  void ShowWindowInternal(ViewWindow* window);
  void CloseWindowInternal(ViewWindow* window);
  void DestroyWindowInternal(ViewWindow* window);
  ViewWindow* CreateWindowInternal(const std::string& name, AssetWrapper* asset);
  void MarkDirty() { dirty = true; }
  bool IsDirty() const { return dirty; }
  // Routes the Escape key: the topmost open window with `escape` set gets OnEscape.
  void Escape();
  // Whether any current touch is over a UI element (touches in index order; the mouse is not one).
  bool IsTouchOverUI() const;
  // The camera component of the child "Camera" (null when the template has none).
  platform::Component* uicamera() const { return uicamera_.get(); }
  // Re-sorts the canvases now (the late frame update does it when dirty).
  void SortWindows();

  // Requests waiting or running (diagnostics and tests).
  int32_t PendingWorks() const { return static_cast<int32_t>(works.size()); }
  int32_t WindowCount() const { return static_cast<int32_t>(name2window.size()); }
  // Lower layer first; within a layer, lower open order first.
  static int OrderCompare(const ViewWindow* a, const ViewWindow* b);

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  Work* NewWork(Work::Step step, const std::string& name);
  void Enter(Work* work);
  void Drain();
  void RunStep(Work* work);
  // Removes the head (the finished request) and returns it to the pool.
  void Forward(Work* work);
  void Answer(Work* work, ViewWindow* window);
  AssetWrapper* LoadAssetInternal(const std::string& name);
  ViewWindow* CreateFromPath(const std::string& name);
  void StartAsyncLoad(Work* work);
  void OnAsyncLoaded(const AssetLoadResult& result, uint64_t serial, bool open);
  void Publish(const char* message, ViewWindow* window);
  // Windows registered now, in the map's order.
  void CollectWindows(std::vector<ViewWindow*>& out) const;

  void StepCreate(Work* work);
  void StepCreateAsync(Work* work);
  void StepOpen(Work* work);
  void StepOpenAsync(Work* work);
  void StepHide(Work* work);
  void StepShow(Work* work);
  void StepClose(Work* work);
  void StepCloseAll(Work* work);
  void StepDestroy(Work* work);
  void StepDestroyAll(Work* work);
  void StepDestroyAllByLayer(Work* work);

  std::unordered_map<std::string, platform::WeakRef<ViewWindow>> name2window;
  std::deque<Work*> works;
  bool dirty = false;
  bool draining_ = false;
  uint64_t nextSerial_ = 0;
  platform::WeakRef<platform::Component> uicamera_;
  std::vector<ViewWindow*> sortBuffer_;
  std::vector<std::string> nameBuffer_;
};

}  // namespace crisp

/*
 * Creates, opens, hides, closes and destroys windows by name, one request at a time in the order
 * they were made. Each public request becomes a pooled Work record in a queue; Drain runs the step
 * of the head, and the step answers the callback and forwards the queue. An asynchronous request
 * stays at the head until its load answers, so later requests wait behind it. Steps run the
 * window's hooks guarded and publish a message on the system channel. Opening or showing a window
 * only marks the stacking dirty; LateUpdate then sorts the canvases.
 */
#include "Library/Core/SysWindow.h"

#include <algorithm>
#include <exception>

#include "Library/Core/AssetWrapper.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/Core/SysAsset.h"
#include "Library/Core/SysNotify.h"
#include "Library/Kit/TransformKit.h"
#include "Library/View/ViewWindow.h"
#include "platform/assets/AssetKinds.h"
#include "platform/core/RectTransform.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

namespace crisp {

namespace {

// Hooks and callbacks belong to the window and its caller: a failure is reported with the
// window as context and the step completes.
template <class F>
void Guarded(platform::Object* context, F&& f) {
  try {
    f();
  } catch (...) {
    platform::Debug::LogException(std::current_exception(), context);
  }
}

}  // namespace

// ---- Work ----

BetterList<SysWindow::Work*>& SysWindow::Work::pool() {
  // Never destroyed: pooled records stay reachable for the whole process.
  static auto* list = new BetterList<Work*>();
  return *list;
}

// A pooled record comes back with the fields of its last use, so NewWork has to set every one of
// them again.
SysWindow::Work* SysWindow::Work::Get() {
  BetterList<Work*>& free = pool();
  if (free.Count() > 0) {
    Work* work = free[free.Count() - 1];
    free.RemoveAt(free.Count() - 1);
    return work;
  }
  return new Work();
}

// Clears nothing itself: callers drop callback, arg and userData first, or the pool would keep the
// captured state alive. The same address may soon serve another request.
void SysWindow::Work::Dispose() { pool().Add(this); }

// ---- lifecycle ----

SysWindow::~SysWindow() = default;

// Remembers the first component on the "Camera" child that is not a transform; without such a
// child or component uicamera_ stays as it was.
void SysWindow::Awake() {
  if (platform::Transform* camera = transform()->Find("Camera")) {
    platform::GameObject* go = camera->gameObject();
    for (int i = 0; i < go->componentCount(); ++i) {
      platform::Component* component = go->GetComponentAtIndex(i);
      if (dynamic_cast<platform::Transform*>(component) == nullptr) {
        uicamera_ = component;
        break;
      }
    }
  }
}

// Requests dropped here are not answered: their callbacks are released without being called.
void SysWindow::OnDestroy() {
  // Requests still queued go back to the pool; a load answering later finds no service.
  for (Work* work : works) {
    work->callback = nullptr;
    work->arg.reset();
    work->userData.reset();
    work->Dispose();
  }
  works.clear();
}

void SysWindow::Update() {
  if (platform::Input::GetKeyUp(platform::KeyCode::Escape)) Escape();
}

void SysWindow::LateUpdate() {
  if (!dirty) return;
  // However many windows were opened or shown since the last frame, they cost one sort. The flag
  // is cleared first, so a change made during the sort would be picked up in the next frame.
  dirty = false;
  SortWindows();
}

// ---- the queue ----

SysWindow::Work* SysWindow::NewWork(Work::Step step, const std::string& name) {
  Work* work = Work::Get();
  work->execute = step;
  work->name = name;
  work->callback = nullptr;
  work->arg.reset();
  work->layer = 0;
  work->userData.reset();
  work->started = false;
  work->answered = false;
  // A new number for each request, also when the record is reused. An asynchronous answer carries
  // the number it started with, which tells it apart from a later request in the same record.
  work->serial = ++nextSerial_;
  return work;
}

// With an idle queue the request runs before this returns, callback included. Inside a running
// step it is only appended, and behind a head that waits for its load Drain stops at once.
void SysWindow::Enter(Work* work) {
  works.push_back(work);
  if (!draining_) Drain();
}

// Runs heads until the queue is empty or a head waits for its load. A loop, not recursion:
// requests made from inside a step only append.
void SysWindow::Drain() {
  draining_ = true;
  while (!works.empty()) {
    Work* head = works.front();
    if (head->started) break;  // waiting for its asynchronous load
    // Set before the step runs, as an asynchronous step returns with its record still at the head.
    // Example: OpenWindowAsync("A"), then HideWindow("A"): the next turn finds the open request
    // started and breaks, and the hide runs only once OnAsyncLoaded has forwarded the open.
    head->started = true;
    RunStep(head);
  }
  draining_ = false;
}

void SysWindow::RunStep(Work* work) {
  try {
    (this->*(work->execute))(work);
  } catch (...) {
    // The step may have forwarded its record before it threw. The head test below keeps a record
    // that has already left the queue from being answered or forwarded again.
    platform::Debug::LogException(std::current_exception(), this);
    // The step did not finish: answer with none and let the queue go on.
    if (!works.empty() && works.front() == work) {
      if (!work->answered) Answer(work, nullptr);
      Forward(work);
    }
  }
}

void SysWindow::Forward(Work* work) {
  // Only the head can leave, so a call for a record that is no longer in front does nothing.
  if (works.empty() || works.front() != work) return;
  works.pop_front();
  // Drop what the request held (callbacks capture their callers' state).
  work->callback = nullptr;
  work->arg.reset();
  work->userData.reset();
  work->Dispose();
}

void SysWindow::Answer(Work* work, ViewWindow* window) {
  // Marked before the callback runs, so that the error paths never answer twice. The record is
  // still the started head at this point: a request made by the callback lines up behind it, even
  // when the answer comes from OnAsyncLoaded outside Drain.
  work->answered = true;
  if (!work->callback) return;
  Guarded(window, [&] { work->callback(window, work->userData); });
}

// ---- requests ----

void SysWindow::CreateWindow(const std::string& name, WindowCallback callback, platform::Value userData) {
  Work* work = NewWork(&SysWindow::StepCreate, name);
  work->callback = std::move(callback);
  work->userData = std::move(userData);
  Enter(work);
}

void SysWindow::CreateWindowAsync(const std::string& name, WindowCallback callback, platform::Value userData) {
  Work* work = NewWork(&SysWindow::StepCreateAsync, name);
  work->callback = std::move(callback);
  work->userData = std::move(userData);
  Enter(work);
}

void SysWindow::OpenWindow(const std::string& name, OpenWindowArgPtr arg, WindowCallback callback,
                           platform::Value userData) {
  Work* work = NewWork(&SysWindow::StepOpen, name);
  work->arg = std::move(arg);
  work->callback = std::move(callback);
  work->userData = std::move(userData);
  Enter(work);
}

void SysWindow::OpenWindowAsync(const std::string& name, OpenWindowArgPtr arg, WindowCallback callback,
                                platform::Value userData) {
  Work* work = NewWork(&SysWindow::StepOpenAsync, name);
  work->arg = std::move(arg);
  work->callback = std::move(callback);
  work->userData = std::move(userData);
  Enter(work);
}

// These requests carry no callback: if the window does not exist when the step runs, the request
// passes without a sign.
void SysWindow::HideWindow(const std::string& name) { Enter(NewWork(&SysWindow::StepHide, name)); }
void SysWindow::ShowWindow(const std::string& name) { Enter(NewWork(&SysWindow::StepShow, name)); }
void SysWindow::CloseWindow(const std::string& name) { Enter(NewWork(&SysWindow::StepClose, name)); }
void SysWindow::CloseAllWindows() { Enter(NewWork(&SysWindow::StepCloseAll, "")); }
void SysWindow::DestroyWindow(const std::string& name) { Enter(NewWork(&SysWindow::StepDestroy, name)); }
void SysWindow::DestroyAllWindows() { Enter(NewWork(&SysWindow::StepDestroyAll, "")); }
void SysWindow::DestroyAllWindowsByLayer(int32_t layer) {
  Work* work = NewWork(&SysWindow::StepDestroyAllByLayer, "");
  work->layer = layer;
  Enter(work);
}

// ---- steps ----

void SysWindow::StepCreate(Work* work) {
  // Looked up when the step runs, not when the request was made, so a window created by an earlier
  // request in the queue is reused.
  ViewWindow* window = GetWindow(work->name);
  if (window == nullptr) window = CreateFromPath(work->name);
  Answer(work, window);
  Forward(work);
}

void SysWindow::StepOpen(Work* work) {
  ViewWindow* window = GetWindow(work->name);
  if (window == nullptr) window = CreateFromPath(work->name);
  // A window that could not be created skips the opening, and the caller is answered with null.
  if (window != nullptr) OpenWindowInternal(window, work->arg);
  Answer(work, window);
  Forward(work);
}

void SysWindow::StepCreateAsync(Work* work) {
  // A live window needs no load and is answered at once. Otherwise the record is left at the head,
  // and OnAsyncLoaded or the refusal in StartAsyncLoad forwards it.
  if (ViewWindow* window = GetWindow(work->name)) {
    Answer(work, window);
    Forward(work);
    return;
  }
  StartAsyncLoad(work);
}

void SysWindow::StepOpenAsync(Work* work) {
  if (ViewWindow* window = GetWindow(work->name)) {
    OpenWindowInternal(window, work->arg);
    Answer(work, window);
    Forward(work);
    return;
  }
  StartAsyncLoad(work);
}

void SysWindow::StartAsyncLoad(Work* work) {
  // Both values are copied into the lambda because the record may belong to another request by the
  // time the load answers. The service itself is held weakly and may be gone by then.
  const bool open = work->execute == &SysWindow::StepOpenAsync;
  const uint64_t serial = work->serial;
  platform::WeakRef<SysWindow> self(this);
  const platform::Type* templateType = platform::TypeRegistry::Instance().Find<platform::GameObject>();
  const int64_t handle = SysAsset::Instance()->LoadAssetAsync(
      work->name,
      [self, serial, open](const AssetLoadResult& result) {
        if (SysWindow* windows = self.get()) windows->OnAsyncLoaded(result, serial, open);
      },
      templateType, platform::Value(work), LoaderPriority::High);
  // A path the loader refuses never calls back: answer with none now rather than wait for ever.
  if (handle < 0 && !works.empty() && works.front() == work && work->serial == serial) {
    Answer(work, nullptr);
    Forward(work);
  }
}

void SysWindow::OnAsyncLoaded(const AssetLoadResult& result, uint64_t serial, bool open) {
  // The pointer form of any_cast gives null for a value of another type instead of throwing.
  Work* const* held = std::any_cast<Work*>(&result.userData);
  Work* work = held != nullptr ? *held : nullptr;
  // Only the request at the head that started this load; anything else is a stale answer.
  if (work == nullptr || works.empty() || works.front() != work || work->serial != serial) return;
  try {
    // A window already registered under the path is used as it is, rather than cloning a second
    // one over its entry.
    ViewWindow* window = GetWindow(result.path);
    if (window == nullptr) window = CreateWindowInternal(work->name, result.asset);
    if (open && window != nullptr) OpenWindowInternal(window, work->arg);
    Answer(work, window);
  } catch (...) {
    platform::Debug::LogException(std::current_exception(), this);
    // A failure after the answer, or a callback already called, must not lead to a second call.
    if (!work->answered) Answer(work, nullptr);
  }
  Forward(work);
  // The queue stopped at this head, so it has to be started again from here. If the loader answers
  // while Drain is still running, that loop takes the next request itself.
  if (!draining_) Drain();
}

void SysWindow::StepHide(Work* work) {
  if (ViewWindow* window = GetWindow(work->name)) HideWindowInternal(window);
  Forward(work);
}

void SysWindow::StepShow(Work* work) {
  if (ViewWindow* window = GetWindow(work->name)) ShowWindowInternal(window);
  Forward(work);
}

void SysWindow::StepClose(Work* work) {
  if (ViewWindow* window = GetWindow(work->name)) CloseWindowInternal(window);
  Forward(work);
}

void SysWindow::StepDestroy(Work* work) {
  if (ViewWindow* window = GetWindow(work->name)) DestroyWindowInternal(window);
  Forward(work);
}

void SysWindow::StepCloseAll(Work* work) {
  // The names are collected first because the hooks run below may change name2window, which would
  // break a walk over it. Each name is looked up again before use, so a window that an earlier
  // hook removed is skipped. The buffer is moved out and back to keep its capacity.
  std::vector<std::string> names = std::move(nameBuffer_);
  names.clear();
  for (const auto& [name, window] : name2window)
    if (window.get() != nullptr) names.push_back(name);
  for (const std::string& name : names)
    if (ViewWindow* window = GetWindow(name)) CloseWindowInternal(window);
  names.clear();
  nameBuffer_ = std::move(names);
  Forward(work);
}

void SysWindow::StepDestroyAll(Work* work) {
  // Numbering starts again at 0, since the registered windows holding earlier numbers go in this
  // step. StepDestroyAllByLayer leaves the counter alone: windows on other layers keep their
  // numbers, and new ones must sort above them.
  openOrder = 0;
  std::vector<std::string> names = std::move(nameBuffer_);
  names.clear();
  for (const auto& [name, window] : name2window)
    if (window.get() != nullptr) names.push_back(name);
  for (const std::string& name : names)
    if (ViewWindow* window = GetWindow(name)) DestroyWindowInternal(window);
  names.clear();
  nameBuffer_ = std::move(names);
  Forward(work);
}

void SysWindow::StepDestroyAllByLayer(Work* work) {
  // A window's layer is compared when the step runs, so a layer changed while the request waited
  // counts with its new value.
  std::vector<std::string> names = std::move(nameBuffer_);
  names.clear();
  for (const auto& [name, window] : name2window)
    if (ViewWindow* live = window.get(); live != nullptr && live->layer == work->layer) names.push_back(name);
  for (const std::string& name : names)
    if (ViewWindow* window = GetWindow(name)) DestroyWindowInternal(window);
  names.clear();
  nameBuffer_ = std::move(names);
  Forward(work);
}

// ---- creating and the immediate steps ----

AssetWrapper* SysWindow::LoadAssetInternal(const std::string& name) {
  // Names ending in the template extension are loaded through the asset service, all others as
  // packaged resources. The size test comes first: for a shorter name the subtraction would wrap
  // around and compare would throw.
  const std::string_view ext = platform::TemplateExtension;
  if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
    return SysAsset::Instance()->LoadAsset(name);
  }
  return SysAsset::LoadResource(name);
}

ViewWindow* SysWindow::CreateFromPath(const std::string& name) {
  AssetWrapper* asset = LoadAssetInternal(name);
  ViewWindow* window = CreateWindowInternal(name, asset);
  // Packaged resources come in a fresh wrapper each load; bundle wrappers belong to their bundle.
  if (asset != nullptr && asset->bundle == nullptr) asset->Dispose();
  return window;
}

ViewWindow* SysWindow::CreateWindowInternal(const std::string& name, AssetWrapper* asset) {
  if (asset == nullptr) return nullptr;
  ViewWindow* window = asset->Clone<ViewWindow>("");
  if (window == nullptr) return nullptr;
  platform::GameObject* go = window->gameObject();
  // Made inactive before it gets its raycaster and its parent, so it does not show under this
  // object while half set up.
  go->SetActive(false);
  go->GetOrAddComponent<platform::ui::GraphicRaycaster>();
  TransformKit::SetParent(go->transform(), transform());
  // Zero offsets put the edges of the rect on its anchors; with stretched anchors the window fills
  // its parent.
  if (platform::RectTransform* rect = go->transform()->asRect()) {
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
  }
  // Registered before PostCreate, so the hook can already find the window by name. An entry left
  // by a dead window is overwritten. The path must equal the key, as DestroyWindowInternal finds
  // the entry through it.
  name2window[name] = window;
  window->path = name;
  Guarded(go, [&] { window->PostCreate(); });
  Publish("MsgOnCreateWindow", window);
  return window;
}

// Null both for an unknown name and for a window destroyed elsewhere, whose entry may still be in
// the map.
ViewWindow* SysWindow::GetWindow(const std::string& name) const {
  auto found = name2window.find(name);
  return found == name2window.end() ? nullptr : found->second.get();
}

void SysWindow::OpenWindowInternal(ViewWindow* window, const OpenWindowArgPtr& arg) {
  if (window == nullptr) return;
  if (window->opened) {
    Guarded(window, [&] { window->OnReOpen(arg); });
  } else {
    Guarded(window, [&] { window->OnOpen(arg); });
  }
  // Each opening takes a new number, a repeated one too. With A at 0 and B at 1, opening A again
  // gives it 2 and puts it above B within the same layer.
  window->SetOpenOrder(openOrder++);
  dirty = true;
  Publish("MsgOnOpenWindow", window);
}

void SysWindow::HideWindowInternal(ViewWindow* window) {
  if (window == nullptr || !window->opened) return;
  // The hook runs while the object is still active. This method does not touch the opened flag,
  // which ShowWindowInternal needs to bring the window back.
  Guarded(window, [&] { window->OnHide(); });
  window->gameObject()->SetActive(false);
  Publish("MsgOnHideWindow", window);
}

void SysWindow::ShowWindowInternal(ViewWindow* window) {
  if (window == nullptr || !window->opened) return;
  Guarded(window, [&] { window->OnShow(); });
  // Showing counts like opening: the window comes to the top of its layer.
  window->SetOpenOrder(openOrder++);
  dirty = true;
  window->gameObject()->SetActive(true);
  Publish("MsgOnShowWindow", window);
}

void SysWindow::CloseWindowInternal(ViewWindow* window) {
  if (window == nullptr || !window->opened) return;
  // OnClose may destroy the window. The weak reference tells afterwards whether it still exists;
  // if not, observers receive null.
  platform::WeakRef<ViewWindow> alive(window);
  Guarded(window, [&] { window->OnClose(); });
  // The window is still there (its destruction is deferred to the end of the frame).
  Publish("MsgOnCloseWindow", alive.get() != nullptr ? window : nullptr);
}

void SysWindow::DestroyWindowInternal(ViewWindow* window) {
  if (window == nullptr) return;
  // Only this very window's entry: a stale window (a late close action, a changed path) must not
  // unregister the live window of that name.
  auto found = name2window.find(window->path);
  if (found == name2window.end() || found->second.get() != window) return;
  // Erased before the hook, so a lookup from OnDestroyA no longer finds the window, and a second
  // destroy of it stops at the check above.
  name2window.erase(found);
  Guarded(window, [&] { window->OnDestroyA(); });
  platform::Object::Destroy(window->gameObject());
  // Destruction waits for the end of the frame, so the pointer is still valid for observers called
  // now, but they must not keep it.
  Publish("MsgOnDestroyWindow", window);
}

// Observers run inside this call, unless the system channel is already delivering: then the
// message waits until the current one has reached them all. The record belongs to the bus from
// here on.
void SysWindow::Publish(const char* message, ViewWindow* window) {
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, NotifyMessageT1<ViewWindow*>::Create(message, window));
}

// ---- stacking, Escape, touches ----

int SysWindow::OrderCompare(const ViewWindow* a, const ViewWindow* b) {
  // The layer decides before the open order: layer 1 with order 9 lies below layer 2 with order 0.
  // A negative result means a lies below b.
  if (a->layer != b->layer) return a->layer < b->layer ? -1 : 1;
  if (a->openOrder != b->openOrder) return a->openOrder < b->openOrder ? -1 : 1;
  return 0;
}

void SysWindow::CollectWindows(std::vector<ViewWindow*>& out) const {
  for (const auto& [name, window] : name2window)
    if (ViewWindow* live = window.get()) out.push_back(live);
}

void SysWindow::SortWindows() {
  std::vector<ViewWindow*> windows = std::move(sortBuffer_);
  windows.clear();
  CollectWindows(windows);
  std::sort(windows.begin(), windows.end(),
            [](const ViewWindow* a, const ViewWindow* b) { return OrderCompare(a, b) < 0; });
  static thread_local std::vector<platform::ui::Canvas*> canvases;
  int offset = 0;
  for (ViewWindow* window : windows) {
    // A window moved under another parent keeps the sorting it has.
    if (window->transform()->parent() != transform()) continue;
    canvases.clear();
    window->gameObject()->GetComponentsInChildren(canvases, true);
    for (platform::ui::Canvas* canvas : canvases) {
      canvas->SetOverrideSorting(true);
      // The offset runs on across windows and layers. Two canvases of a window on layer 0 get 5000
      // and 5010, and the next window's canvas on layer 1 gets 6020. As the windows come in
      // ascending layers, the values keep rising even when the offset passes 1000.
      canvas->SetSortingOrder(5000 + 1000 * window->layer + offset);
      offset += 10;
    }
  }
  windows.clear();
  sortBuffer_ = std::move(windows);
}

void SysWindow::Escape() {
  if (name2window.empty()) return;
  ViewWindow* target = nullptr;
  for (const auto& [name, window] : name2window) {
    ViewWindow* live = window.get();
    if (live == nullptr || !live->opened || !live->escape) continue;
    // Keeps the topmost of the opened windows that accept Escape, by the same order as the
    // stacking. Only that one gets the call.
    if (target == nullptr || OrderCompare(target, live) <= 0) target = live;
  }
  if (target != nullptr) Guarded(target, [&] { target->OnEscape(); });
}

bool SysWindow::IsTouchOverUI() const {
  platform::ui::EventSystem* events = platform::ui::EventSystem::current();
  if (events == nullptr) return false;
  const int count = platform::Input::touchCount();
  // One finger over the UI is enough. Without touches the answer is false, so a mouse pointer does
  // not count here.
  for (int i = 0; i < count; ++i) {
    if (events->IsPointerOverGameObject(platform::Input::GetTouch(i).fingerId)) return true;
  }
  return false;
}

}  // namespace crisp

#include "platform/core/Engine.h"

#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "platform/assets/PackagedScenes.h"
#include "platform/core/Contract.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/thread/MainThreadDispatcher.h"

namespace crisp::platform {

namespace {
std::string DescribeContext(const Object* context) { return context ? context->Describe() : std::string(); }
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()) {
  Expect(current_ == nullptr, "only one engine may exist at a time");
  current_ = this;
  Time::Reset();
  Input::Reset();  // no keys or touches carried over from an earlier engine
  RegisterCoreTypes();
  startTime_ = lastFrameClock_ = clock_->Now();
  MainThreadDispatcher::Shared().CaptureMainThread();
  Debug::SetContextDescriber(&DescribeContext);
  persistent_.reset(new Scene("DontDestroyOnLoad", "", -1, Scene::Kind::Persistent));
  templates_.reset(new Scene("", "", -2, Scene::Kind::Templates));
  scenes_.push_back(std::unique_ptr<Scene>(new Scene("Untitled", "", nextSceneHandle_++, Scene::Kind::Regular)));
  active_ = scenes_.front().get();
  sceneProviders_.push_back(std::make_shared<PackagedScenes>());
}

Engine::~Engine() {
  DestroyEverything();
  Debug::SetContextDescriber(nullptr);
  current_ = nullptr;
}

void Engine::DestroyEverything() {
  // Scene objects first (their hooks may still use assets), then the assets.
  while (!scenes_.empty()) {
    std::unique_ptr<Scene> scene = std::move(scenes_.back());
    scenes_.pop_back();
    if (active_ == scene.get()) active_ = persistent_.get();
    scene->loaded_ = false;
    scene->DestroyAllRoots();
  }
  persistent_->DestroyAllRoots();
  templates_->DestroyAllRoots();
  // Objects made by the last hooks land in the persistent scene; catch them too.
  persistent_->DestroyAllRoots();
  while (!adopted_.empty()) {
    auto node = adopted_.extract(adopted_.begin());
    node.mapped().reset();
  }
  EmptyGraveyard();
}

void Engine::Step() {
  const double now = clock_->Now();
  const double delta = now - lastFrameClock_;
  Step(delta);
}

void Engine::Step(double unscaledDelta) {
  Expect(!inFrame_, "Engine::Step called from inside a frame");
  inFrame_ = true;
  RunFrame(unscaledDelta < 0 ? 0 : unscaledDelta);
  // Objects destroyed while code was running inside them are freed now that none is.
  if (busy_ == 0) EmptyGraveyard();
  ++Time::frameCount_;
  inFrame_ = false;
}

void Engine::RunFrame(double unscaledDelta) {
  BusyScope busy;
  lastFrameClock_ = clock_->Now();
  Time::unscaledDeltaTime_ = unscaledDelta;
  Time::unscaledTime_ += unscaledDelta;
  Time::deltaTime_ = unscaledDelta * Time::timeScale_;
  Time::time_ += Time::deltaTime_;

  routines_.BeginFrame(Time::frameCount_);
  Input::BeginFrame();  // every reader sees one input state for the whole frame
  MainThreadDispatcher::Shared().Drain();
  if (!pendingLoads_.empty()) SceneManager::RunPendingLoads(*this);
  runner_.RunStarts();
  runner_.RunUpdates();
  routines_.RunFrameWaits();
  runner_.RunLateUpdates();
  if (renderHook_) {
    try {
      renderHook_();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
  routines_.RunEndOfFrame();
  RunDeferredDestruction();
}

void Engine::Release(std::unique_ptr<Object> object) {
  Engine* engine = Current();
  if (engine && engine->busy_ > 0) {
    engine->graveyard_.push_back(std::move(object));
    return;
  }
  object.reset();
}

void Engine::EmptyGraveyard() {
  // Deleting may release more (children's destructors do not, but be safe about growth).
  while (!graveyard_.empty()) {
    auto batch = std::move(graveyard_);
    graveyard_.clear();
    batch.clear();
  }
}

int Engine::Run() {
  stopRequested_ = false;
  while (!stopRequested_ && !Application::IsQuitRequested()) {
    const double frameStart = clock_->Now();
    Step();
    if (targetFrameRate_ > 0 && !stopRequested_ && !Application::IsQuitRequested()) {
      const double remaining = 1.0 / targetFrameRate_ - (clock_->Now() - frameStart);
      if (remaining > 0) WaitBetweenFrames(remaining);
    }
  }
  if (Application::IsQuitRequested()) exitCode_ = Application::ExitCode();
  RunApplicationQuit();
  return exitCode_;
}

void Engine::WaitBetweenFrames(double seconds) {
  using namespace std::chrono;
  // Real time bounds the wait, whatever the engine's clock does (a manual clock stands still).
  const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
  for (;;) {
    const double left = duration<double>(deadline - steady_clock::now()).count();
    if (left <= 0 || stopRequested_ || Application::IsQuitRequested()) return;
    if (gapWaiter_ == nullptr || !gapWaiter_->HasWork()) {
      std::this_thread::sleep_until(deadline);
      return;
    }
    // Code of objects runs here as in a frame: Step may not be called from it, and objects
    // destroyed meanwhile are freed once it is over.
    inFrame_ = true;
    {
      BusyScope busy;
      gapWaiter_->WaitAndHandle(left);
      routines_.ResumeCompletedOperations();
    }
    if (busy_ == 0) EmptyGraveyard();
    inFrame_ = false;
  }
}

void Engine::RequestStop(int exitCode) {
  stopRequested_ = true;
  exitCode_ = exitCode;
}

void Engine::RunApplicationQuit() {
  if (quitRan_) return;
  quitRan_ = true;
  std::vector<WeakRef<GameObject>> roots;
  Scene::ForEachLoadedRoot([&](GameObject* root) {
    roots.emplace_back(root);
    return true;
  });
  for (const auto& root : roots)
    if (GameObject* go = root.get()) Lifecycle::ApplicationQuit(go);
}

void Engine::QueueDestroy(Object* object, float delaySeconds) {
  const double at = delaySeconds > 0 ? Time::time_ + double(delaySeconds) : -1.0;
  destroyQueue_.push_back({WeakRef<Object>(object), at});
}

void Engine::RunDeferredDestruction() {
  if (destroyQueue_.empty()) return;
  destroyBatch_.clear();
  destroyBatch_.swap(destroyQueue_);
  for (auto& entry : destroyBatch_) {
    if (entry.at > Time::time_) {
      destroyQueue_.push_back(std::move(entry));
      continue;
    }
    // Already gone when its parent went first.
    if (Object* object = entry.object.get()) Object::DestroyImmediate(object);
  }
  destroyBatch_.clear();
}

void Engine::Adopt(std::unique_ptr<Object> object) {
  Object* raw = object.get();
  if (raw) adopted_.emplace(raw, std::move(object));
}

void Engine::ReleaseAdopted(Object* object) {
  auto it = adopted_.find(object);
  if (it == adopted_.end()) return;
  auto owned = std::move(it->second);
  adopted_.erase(it);
  Release(std::move(owned));
}

}  // namespace crisp::platform

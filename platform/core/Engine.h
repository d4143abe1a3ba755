// The engine: owns the scenes, the frame loop, time and the routine scheduler.
//
// One engine exists at a time (Current()); it is made and run on the main thread. Destroying it
// destroys every scene object (OnDisable/OnDestroy run) and every adopted asset.
//
// One frame (Step):
//   input latched (Input::BeginFrame), main-thread dispatcher drained, pending scene loads, Start of new behaviours, Update,
//   routines waiting for the next frame / seconds / custom waits / async operations, LateUpdate,
//   the render hook, end-of-frame routines, deferred destruction, frame counter + 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/BehaviourRunner.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakRef.h"
#include "platform/routine/RoutineScheduler.h"

namespace crisp::platform {

class Scene;
class SceneProvider;
class AsyncOperation;

// What the real loop can wait on between frames instead of sleeping blindly: the web requests in
// flight (the web request driver installs itself). Main thread only.
class FrameGapWaiter {
 public:
  virtual ~FrameGapWaiter() = default;
  // True while there is something worth waiting for.
  virtual bool HasWork() const = 0;
  // Blocks until there is news or `seconds` passed, then handles what arrived (completions run
  // their callbacks inside, on the main thread).
  virtual void WaitAndHandle(double seconds) = 0;
};

class Engine {
 public:
  // Uses a SteadyClock when `clock` is null.
  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  static Engine* Current() { return current_; }

  // One frame with `unscaledDelta` real seconds since the previous one (negative counts as 0).
  // Calling it from inside a frame is a caller's bug.
  void Step(double unscaledDelta);
  // One frame, its delta sampled from the clock.
  void Step();
  // The real loop: frames on the clock until Application::Quit (or RequestStop). Between frames it
  // holds the target frame rate: it sleeps, or, while the frame-gap waiter has work (web requests
  // in flight), waits on it and resumes at once the routines whose awaited operation completed, so
  // that sequential requests are bound by the network and not by the frame rate. Completion
  // callbacks and routines resumed there run on the main thread between two frames (Time still
  // reads the last frame). Runs OnApplicationQuit of every live behaviour before returning the
  // exit code (Application::ExitCode() after a quit).
  int Run();
  // Ends Run() after the current frame with `exitCode` (the application quit calls this).
  void RequestStop(int exitCode);
  bool stopRequested() const { return stopRequested_; }
  // OnApplicationQuit of every live behaviour, once per engine.
  void RunApplicationQuit();

  // The process-wide frame-gap waiter (null: none); the waiter must outlive its installation.
  static void SetFrameGapWaiter(FrameGapWaiter* waiter) { gapWaiter_ = waiter; }
  static FrameGapWaiter* frameGapWaiter() { return gapWaiter_; }

  // Frames per second Run() aims at; 0 or less runs without sleeping.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }

  Clock& clock() const { return *clock_; }
  // Real seconds since the engine started, from the clock.
  double realtimeSinceStartup() const { return clock_->Now() - startTime_; }

  // Runs once per frame between LateUpdate and the end-of-frame routines; the render pipeline
  // installs itself here. Replacing it from inside the hook takes effect next frame.
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

  RoutineScheduler& routines() { return routines_; }
  BehaviourRunner& behaviours() { return runner_; }

  // ---- used by the object model ----
  // Code of an object (a hook, a routine, a frame) is running while this is non-zero; objects
  // destroyed meanwhile are dead and detached at once but their memory is kept until it is safe.
  class BusyScope {
   public:
    BusyScope() : engine_(Engine::Current()) {
      if (engine_) ++engine_->busy_;
    }
    ~BusyScope() {
      if (engine_) --engine_->busy_;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    Engine* engine_;
  };
  // Deletes `object` now, or keeps it until the end of the frame when code may still be inside it.
  static void Release(std::unique_ptr<Object> object);
  int releasedPending() const { return int(graveyard_.size()); }

  void QueueDestroy(Object* object, float delaySeconds);
  void Adopt(std::unique_ptr<Object> object);
  void ReleaseAdopted(Object* object);  // deletes it when adopted
  int adoptedCount() const { return int(adopted_.size()); }

  // Scene bookkeeping (see SceneManager for the public face).
  Scene* activeScene() const { return active_; }
  Scene* persistentScene() const { return persistent_.get(); }
  Scene* templateScene() const { return templates_.get(); }
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }

 private:
  friend class SceneManager;

  struct PendingDestroy {
    WeakRef<Object> object;
    double at;
  };
  struct PendingSceneLoad {
    std::string name;
    int mode;
    std::shared_ptr<AsyncOperation> operation;
  };

  void RunFrame(double unscaledDelta);
  // Holds the loop until `seconds` of real time have passed, waiting on the frame-gap waiter.
  void WaitBetweenFrames(double seconds);
  void RunDeferredDestruction();
  void DestroyEverything();
  void EmptyGraveyard();

  static inline Engine* current_ = nullptr;
  static inline FrameGapWaiter* gapWaiter_ = nullptr;

  std::unique_ptr<Clock> clock_;
  double startTime_ = 0;
  double lastFrameClock_ = 0;
  RoutineScheduler routines_;
  BehaviourRunner runner_;
  std::function<void()> renderHook_;
  std::vector<PendingDestroy> destroyQueue_, destroyBatch_;
  std::unordered_map<Object*, std::unique_ptr<Object>> adopted_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<std::shared_ptr<SceneProvider>> sceneProviders_;
  std::vector<PendingSceneLoad> pendingLoads_;

  int targetFrameRate_ = 60;
  bool stopRequested_ = false;
  int exitCode_ = 0;
  bool quitRan_ = false;
  bool inFrame_ = false;
  bool loadingScene_ = false;
  int busy_ = 0;
  std::vector<std::unique_ptr<Object>> graveyard_;
};

}  // namespace crisp::platform

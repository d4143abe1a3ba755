// Objects shared by the core benchmarks. Their hooks are defined in CoreBenchObjects.cpp, out of
// sight of the loops that call them, so the plain loops make real virtual calls as the engine does.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace crisp::bench {

class Spinner : public platform::MonoBehaviour {
 public:
  void Update() override;  // public, so the plain loop can call it directly
  long ticks = 0;
};

// Four behaviour classes with different per-frame work, for the mixed frame update.
class Walker : public platform::MonoBehaviour {
 public:
  void Update() override;
  float distance = 0;
};
class Blinker : public platform::MonoBehaviour {
 public:
  void Update() override;
  bool lit = false;
};
class Counter : public platform::MonoBehaviour {
 public:
  void Update() override;
  long frames = 0;
};
class Ager : public platform::MonoBehaviour {
 public:
  void Update() override;
  double age = 0;
};

class Callee {
 public:
  virtual ~Callee() = default;
  virtual void Call() = 0;
};

class Counting : public Callee {
 public:
  void Call() override;
  long calls = 0;
};

}  // namespace crisp::bench

// The observer of the delivery benchmarks. Defined in its own file so that no loop that calls it
// can see through the virtual call (the peer loops must pay a real virtual call, as the bus does).
#pragma once

#include "Library/Core/IObserver.h"

namespace crisp::bench {

class CountingObserver : public IObserver {
 public:
  void OnNotify(NotifyMessage* message) override;
  long count = 0;
  const NotifyMessage* last = nullptr;
};

}  // namespace crisp::bench

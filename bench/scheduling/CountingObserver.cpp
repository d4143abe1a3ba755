/*
 * Tallies deliveries and remembers the latest message's address without reading the message.
 */
#include "CountingObserver.h"

namespace crisp::bench {

void CountingObserver::OnNotify(NotifyMessage* message) {
  ++count;
  last = message;
}

}  // namespace crisp::bench

#include "CoreBenchObjects.h"

namespace crisp::bench {

void Spinner::Update() { ++ticks; }

void Counting::Call() { ++calls; }

}  // namespace crisp::bench

/*
 * Each hook updates one field of its own object and touches nothing else.
 */
#include "CoreBenchObjects.h"

namespace crisp::bench {

void Spinner::Update() { ++ticks; }

void Walker::Update() { distance += 0.5f; }
void Blinker::Update() { lit = !lit; }
void Counter::Update() { ++frames; }
void Ager::Update() { age += 1.0 / 60; }

void Counting::Call() { ++calls; }

}  // namespace crisp::bench

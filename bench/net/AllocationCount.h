// Heap allocations made by this benchmark program (global operator new is replaced here).
#pragma once

#include <cstddef>

namespace crisp::bench {
std::size_t Allocations();
}

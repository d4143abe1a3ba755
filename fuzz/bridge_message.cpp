// Messages the native host sends to the bridges: answers routed to the callback of their
// "handle". Any text reaches at most the one callback it names, once, with the text unchanged;
// everything else is logged and dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "Bridge/BridgeCalls.h"
#include "fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crisp::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(crisp::fuzz::AsText(data, size));
  crisp::BridgeCalls calls;
  std::vector<int> runs(3, 0);
  std::vector<std::string> seen(3);
  for (int i = 0; i < 3; ++i) {
    calls.Register([&runs, &seen, i](const std::string& answer) {
      ++runs[static_cast<std::size_t>(i)];
      seen[static_cast<std::size_t>(i)] = answer;
    });
  }
  calls.Response(content, true);
  calls.Response(content, false);
  int total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    FUZZ_CHECK(runs[i] <= 1, "a callback ran twice");
    if (runs[i] == 1) {
      FUZZ_CHECK(seen[i] == content, "a callback saw another text");
      FUZZ_CHECK(calls.handle2cb.count(static_cast<std::int64_t>(i)) == 0, "an answered handle still waits");
    }
    total += runs[i];
  }
  FUZZ_CHECK(total <= 1, "one answer reached several callbacks");
  FUZZ_CHECK(calls.handle2cb.size() == static_cast<std::size_t>(3 - total), "waiting handles were lost");
  return 0;
}

#include "platform/log/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fmt/format.h>

namespace crisp::platform {
namespace {

std::string Demangle(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(symbol);
}

struct Frame {
  std::string symbol;  // demangled; empty when unknown
  std::string text;
};

Frame Describe(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return {{}, fmt::format("{}", address)};
  const char* module = info.dli_fname ? info.dli_fname : "?";
  if (const char* slash = std::strrchr(module, '/')) module = slash + 1;
  auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  if (info.dli_sname == nullptr) return {{}, fmt::format("{}+0x{:x}", module, offset)};
  std::string symbol = Demangle(info.dli_sname);
  std::string text = fmt::format("{} ({}+0x{:x})", symbol, module, offset);
  return {std::move(symbol), std::move(text)};
}

// Frames of the capture itself and of the logging machinery, named by a prefix.
bool Machinery(const Frame& frame, std::initializer_list<std::string_view> skipLeading) {
  std::string_view symbol = frame.symbol;
  if (symbol.starts_with("crisp::platform::CaptureStackTrace")) return true;
  for (std::string_view prefix : skipLeading) {
    if (symbol.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

std::string CaptureStackTrace(std::initializer_list<std::string_view> skipLeading) {
  constexpr int kMaxFrames = 64;
  // The machinery is one run of frames at the top, possibly below a sanitizer's interceptor frame:
  // the trace starts right after that run. Only the run is cut: a frame without a name (a
  // lambda, a thread's entry) further down may be the caller's own and stays.
  constexpr int kMachineryDepth = 10;
  void* addresses[kMaxFrames];
  int count = backtrace(addresses, kMaxFrames);
  std::vector<Frame> frames;
  frames.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) frames.push_back(Describe(addresses[i]));
  int first = 0;
  while (first < count && first < kMachineryDepth && !Machinery(frames[static_cast<size_t>(first)], skipLeading)) {
    ++first;
  }
  if (first == count || first == kMachineryDepth) {
    first = 0;  // no machinery on top: keep every frame
  } else {
    while (first < count && Machinery(frames[static_cast<size_t>(first)], skipLeading)) ++first;
  }
  std::string text;
  for (int i = first; i < count; ++i) {
    if (!text.empty()) text += '\n';
    text += frames[static_cast<size_t>(i)].text;
  }
  return text;
}

}  // namespace crisp::platform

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
  const void* module = nullptr;
};

const void* OwnModule() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&OwnModule), &info) != 0 ? info.dli_fbase : nullptr;
}

Frame Describe(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return {{}, fmt::format("{}", address)};
  const char* module = info.dli_fname ? info.dli_fname : "?";
  if (const char* slash = std::strrchr(module, '/')) module = slash + 1;
  auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  if (info.dli_sname == nullptr) return {{}, fmt::format("{}+0x{:x}", module, offset), info.dli_fbase};
  std::string symbol = Demangle(info.dli_sname);
  std::string text = fmt::format("{} ({}+0x{:x})", symbol, module, offset);
  return {std::move(symbol), std::move(text), info.dli_fbase};
}

// Frames of the capture itself and of the logging machinery: named by a prefix, or
// without a symbol inside this library (internal helpers have no exported name).
bool Skipped(const Frame& frame, std::initializer_list<std::string_view> skipLeading) {
  if (frame.symbol.empty()) return frame.module == OwnModule();
  if (std::string_view(frame.symbol).starts_with("crisp::platform::CaptureStackTrace")) return true;
  for (std::string_view prefix : skipLeading) {
    if (std::string_view(frame.symbol).starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

std::string CaptureStackTrace(std::initializer_list<std::string_view> skipLeading) {
  constexpr int kMaxFrames = 64;
  // The machinery sits at the top, possibly below a sanitizer's interceptor frame: start after the
  // last machinery frame among the first few.
  constexpr int kMachineryDepth = 10;
  void* addresses[kMaxFrames];
  int count = backtrace(addresses, kMaxFrames);
  std::vector<Frame> frames;
  frames.reserve(static_cast<size_t>(count));
  int first = 0;
  for (int i = 0; i < count; ++i) {
    frames.push_back(Describe(addresses[i]));
    if (i < kMachineryDepth && Skipped(frames.back(), skipLeading)) first = i + 1;
  }
  std::string text;
  for (int i = first; i < count; ++i) {
    if (!text.empty()) text += '\n';
    text += frames[static_cast<size_t>(i)].text;
  }
  return text;
}

}  // namespace crisp::platform

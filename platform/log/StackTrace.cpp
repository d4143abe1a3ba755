#include "platform/log/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace crisp::platform {
namespace {

std::string Demangle(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(symbol);
}

std::string FrameText(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return fmt::format("{}", address);
  const char* module = info.dli_fname ? info.dli_fname : "?";
  if (const char* slash = std::strrchr(module, '/')) module = slash + 1;
  auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  if (info.dli_sname == nullptr) return fmt::format("{}+0x{:x}", module, offset);
  return fmt::format("{} ({}+0x{:x})", Demangle(info.dli_sname), module, offset);
}

}  // namespace

std::string CaptureStackTrace(int skipFrames) {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  std::string text;
  // Frame 0 is this function itself.
  for (int i = 1 + (skipFrames > 0 ? skipFrames : 0); i < count; ++i) {
    if (!text.empty()) text += '\n';
    text += FrameText(frames[i]);
  }
  return text;
}

}  // namespace crisp::platform

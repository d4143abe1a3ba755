#pragma once
// Game-logic modules: shared libraries built against the framework and delivered as bytes.
//
// A module exports one entry function, `CrispModuleRegisterTypes` (extern "C", no arguments), that
// registers its types with the type registry; see ModuleEntry.h. Loading writes the bytes to an
// anonymous in-memory file and opens that with the dynamic loader, so nothing of the module is
// ever written to disk. The types registered by the entry function are the module's types.
//
// Thread: the main thread (registration touches the type registry).
// Lifetime: a loaded module stays loaded for the process: its types sit in the registry and live
// objects may run its code, so there is no unload.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/Type.h"

namespace crisp::platform {

inline constexpr const char* ModuleEntrySymbol = "CrispModuleRegisterTypes";

// Where the time of one load went, in seconds (the launch benchmark prints the shares).
struct ModuleLoadSteps {
  double check = 0;         // the ELF header and segment bounds
  double memoryFile = 0;    // the anonymous file made and written
  double loader = 0;        // the dynamic loader opening it and finding the entry function
  double registration = 0;  // the entry function registering the module's types
};

class GameModule {
 public:
  const std::string& Name() const { return name_; }
  // Every type the module registered, in registration order.
  const std::vector<const Type*>& GetTypes() const { return types_; }
  // The module's type of that exact name, or null.
  const Type* FindType(std::string_view typeName) const;
  // The module's types that derive from `base` (the base itself excluded).
  std::vector<const Type*> TypesDerivedFrom(const Type& base) const;

 private:
  friend const GameModule* LoadGameModule(std::span<const std::uint8_t>, std::string_view, std::string*,
                                          ModuleLoadSteps*);
  std::string name_;
  void* handle_ = nullptr;
  std::vector<const Type*> types_;
};

// Loads a module from its bytes (the unpacked shared library). On failure returns null and puts
// the reason in `error` (the dynamic loader's own text where it refused the library). The returned
// module lives for the process. With `steps`, the time of each step is put there.
const GameModule* LoadGameModule(std::span<const std::uint8_t> bytes, std::string_view name, std::string* error,
                                 ModuleLoadSteps* steps = nullptr);

// The modules loaded so far, in load order.
const std::vector<const GameModule*>& LoadedGameModules();

}  // namespace crisp::platform

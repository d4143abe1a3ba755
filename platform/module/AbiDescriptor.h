#pragma once
// ABI descriptors: what a game-logic module was built against.
//
// Next to each module the content carries one small descriptor per framework library the module
// links ("Library.dll", ...): the library's name, the framework version, the compiler, the
// standard library and the build flavour it was built with. Before a module is opened, each
// descriptor is compared with the running framework, so a module built against another framework
// is refused with a named reason instead of crashing the game later in some virtual call.
//
// A descriptor is a small JSON object:
//   {"library":"Library.dll","frameworkVersion":"0.1.0","compiler":"GNU 12.2.0",
//    "standardLibrary":"libstdc++ 12","flavour":"development"}
// Any thread; pure functions.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crisp::platform {

struct AbiDescriptor {
  std::string library;
  std::string frameworkVersion;
  std::string compiler;
  std::string standardLibrary;
  std::string flavour;  // "development" or "shipped"
};

// Result of comparing a descriptor with the running framework; 0 means it matches.
enum class AbiCheckCode : int {
  OK = 0,
  Malformed = 1,                 // not a descriptor: bytes that do not parse, missing fields
  LibraryMismatch = 2,           // describes another library than the one asked for
  FrameworkVersionMismatch = 3,
  CompilerMismatch = 4,
  StandardLibraryMismatch = 5,
  FlavourMismatch = 6,
};

std::string_view AbiCheckCodeName(AbiCheckCode code);

// The ABI this framework was built with, for a library of that name.
AbiDescriptor RunningFrameworkAbi(std::string library);

std::string WriteAbiDescriptor(const AbiDescriptor& descriptor);

// Compares the descriptor in `bytes` (its JSON text) with the running framework, for the library
// `expectedLibrary`.
AbiCheckCode LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes, std::string_view expectedLibrary);

}  // namespace crisp::platform

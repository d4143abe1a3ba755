/*
 * Describes the running build as a record of strings and checks module descriptors against it.
 * Compiler, library and build macros supply the running side, WriteAbiDescriptor turns a record
 * into JSON, and LoadMetadataForAOTAssembly parses such JSON and compares it with a freshly made
 * record. Fields are compared as exact text, so changing how one is worded makes descriptors
 * written earlier mismatch.
 */
#include "platform/module/AbiDescriptor.h"

#include <nlohmann/json.hpp>


#ifndef CRISP_FRAMEWORK_VERSION
#error "the build defines CRISP_FRAMEWORK_VERSION for the framework library"
#endif

namespace crisp::platform {

namespace {

// Clang defines __GNUC__ too, so it has to be tested first or it would report itself as GNU. The
// patch level is part of the text, so 12.2.0 and 12.2.1 count as different compilers.
std::string CompilerText() {
#if defined(__clang__)
  return "Clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "GNU " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#else
  return "unknown";
#endif
}

// These macros come from the standard library's own headers, so one must be included above. For
// libstdc++ the text holds only the major release.
std::string StandardLibraryText() {
#if defined(_LIBCPP_VERSION)
  return "libc++ " + std::to_string(_LIBCPP_VERSION);
#elif defined(_GLIBCXX_RELEASE)
  return "libstdc++ " + std::to_string(_GLIBCXX_RELEASE);
#else
  return "unknown";
#endif
}

}  // namespace

std::string_view AbiCheckCodeName(AbiCheckCode code) {
  switch (code) {
    case AbiCheckCode::OK: return "OK";
    case AbiCheckCode::Malformed: return "Malformed";
    case AbiCheckCode::LibraryMismatch: return "LibraryMismatch";
    case AbiCheckCode::FrameworkVersionMismatch: return "FrameworkVersionMismatch";
    case AbiCheckCode::CompilerMismatch: return "CompilerMismatch";
    case AbiCheckCode::StandardLibraryMismatch: return "StandardLibraryMismatch";
    case AbiCheckCode::FlavourMismatch: return "FlavourMismatch";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "Unknown";
}

AbiDescriptor RunningFrameworkAbi(std::string library) {
  AbiDescriptor abi;
  abi.library = std::move(library);
  abi.frameworkVersion = CRISP_FRAMEWORK_VERSION;
  abi.compiler = CompilerText();
  abi.standardLibrary = StandardLibraryText();
#ifdef CRISP_SHIPPED
  abi.flavour = "shipped";
#else
  abi.flavour = "development";
#endif
  return abi;
}

std::string WriteAbiDescriptor(const AbiDescriptor& d) {
  // The ordered type keeps the keys as inserted, where the plain one would sort them.
  nlohmann::ordered_json j;
  j["library"] = d.library;
  j["frameworkVersion"] = d.frameworkVersion;
  j["compiler"] = d.compiler;
  j["standardLibrary"] = d.standardLibrary;
  j["flavour"] = d.flavour;
  return j.dump();
}

AbiCheckCode LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes, std::string_view expectedLibrary) {
  // Descriptors are tiny; anything large is not one and is not worth parsing.
  if (bytes.empty() || bytes.size() > 64 * 1024) return AbiCheckCode::Malformed;
  // The last argument turns parse exceptions off; bad text comes back as a discarded value, tested
  // next.
  const auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return AbiCheckCode::Malformed;
  AbiDescriptor d;
  // Ties each key to the member it fills. Keys not listed here are ignored.
  for (auto [key, field] : {std::pair{"library", &d.library}, std::pair{"frameworkVersion", &d.frameworkVersion},
                            std::pair{"compiler", &d.compiler}, std::pair{"standardLibrary", &d.standardLibrary},
                            std::pair{"flavour", &d.flavour}}) {
    const auto it = parsed.find(key);
    if (it == parsed.end() || !it->is_string()) return AbiCheckCode::Malformed;
    *field = it->get<std::string>();
  }
  const AbiDescriptor running = RunningFrameworkAbi(std::string(expectedLibrary));
  // The first difference decides the code: if both version and compiler differ,
  // FrameworkVersionMismatch is returned.
  if (d.library != running.library) return AbiCheckCode::LibraryMismatch;
  if (d.frameworkVersion != running.frameworkVersion) return AbiCheckCode::FrameworkVersionMismatch;
  if (d.compiler != running.compiler) return AbiCheckCode::CompilerMismatch;
  if (d.standardLibrary != running.standardLibrary) return AbiCheckCode::StandardLibraryMismatch;
  if (d.flavour != running.flavour) return AbiCheckCode::FlavourMismatch;
  return AbiCheckCode::OK;
}

}  // namespace crisp::platform

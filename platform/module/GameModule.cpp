/*
 * Turns a byte buffer into a running game module and keeps it for the rest of the process.
 * LoadGameModule checks the ELF bounds, copies the bytes to an anonymous file, opens that through
 * the dynamic loader, then runs the entry symbol. The types the registry gains during that call
 * become the module's own, which is what its lookups search. A failed check, write, open or symbol
 * lookup leaves its reason in the caller's string and nothing in the module lists.
 */
#include "platform/module/GameModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/reflect/TypeRegistry.h"

namespace crisp::platform {

namespace {

// Owns the modules for the process; their libraries are never closed (see the header).
std::vector<std::unique_ptr<GameModule>>& Owned() {
  static std::vector<std::unique_ptr<GameModule>> owned;
  return owned;
}

std::vector<const GameModule*>& Modules() {
  // Plain pointers beside the owning list, so callers can be handed a read-only view without
  // access to the owners.
  static std::vector<const GameModule*> modules;
  return modules;
}

// Returning false lets a check fail in one statement; a null error string just drops the reason.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// The dynamic loader maps segments without reading them, so a truncated library "loads" and then
// faults on first use. Check that the header describes this machine and that everything it
// points at lies inside the bytes before the loader sees them.
bool CheckElfImage(std::span<const std::uint8_t> bytes, std::string* error) {
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header) return Fail(error, "the module is too short to be a shared library");
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Fail(error, "the module is not an ELF shared library");
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN) {
    return Fail(error, "the module is not a 64-bit shared library");
  }
#if defined(__x86_64__)
  constexpr auto machine = EM_X86_64;
#elif defined(__aarch64__)
  constexpr auto machine = EM_AARCH64;
#else
  // On other processors the header is compared with itself, so the machine check passes.
  const auto machine = header.e_machine;
#endif
  if (header.e_machine != machine) return Fail(error, "the module is built for another processor");
  const std::uint64_t size = bytes.size();
  // Dividing first keeps count * each from overflowing, and the subtraction then cannot wrap. With
  // 1000 bytes, 3 entries of 56 at offset 64 pass: 3 <= 17 and 64 <= 832. A zero entry size is
  // refused before the division.
  auto inside = [size](std::uint64_t offset, std::uint64_t count, std::uint64_t each) {
    return each != 0 && count <= size / each && offset <= size - count * each;
  };
  if (header.e_phentsize != sizeof(Elf64_Phdr) || !inside(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr))) {
    return Fail(error, "the module's program headers lie outside its bytes");
  }
  // A library may carry no section headers at all, so a count of zero passes.
  if (header.e_shnum != 0 && !inside(header.e_shoff, header.e_shnum, header.e_shentsize)) {
    return Fail(error, "the module's section headers lie outside its bytes (truncated)");
  }
  for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    // Copied out because the buffer need not be aligned for the struct; the table check above
    // keeps this read in bounds.
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof(Elf64_Phdr), sizeof segment);
    // Only loadable segments are mapped, so the others are not checked. The size in the file
    // counts here, since the size in memory may be larger.
    if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz, 1)) {
      return Fail(error, "a segment of the module lies outside its bytes (truncated)");
    }
  }
  return true;
}

// An anonymous file holding the bytes; -1 on failure.
int WriteMemoryFile(std::span<const std::uint8_t> bytes, std::string_view name, std::string* error) {
  const std::string fileName = name.empty() ? std::string("crisp-module") : std::string(name);
  const int fd = memfd_create(fileName.c_str(), MFD_CLOEXEC);
  if (fd < 0) {
    Fail(error, std::string("memfd_create failed: ") + std::strerror(errno));
    return -1;
  }
  std::size_t written = 0;
  // One write may take only part of the bytes, so the loop continues from what was accepted. An
  // interrupted call is retried, and a result of zero counts as failure so the loop cannot spin
  // forever.
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(error, std::string("cannot write the module to memory: ") + std::strerror(errno));
      close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  // The caller now owns the descriptor and has to close it.
  return fd;
}

// Seconds since the previous lap.
class StepClock {
 public:
  double Lap() {
    // A single clock reading ends one lap and starts the next, so no time falls between laps.
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

const Type* GameModule::FindType(std::string_view typeName) const {
  for (const Type* type : types_) {
    if (type->Name() == typeName) return type;
  }
  return nullptr;
}

std::vector<const Type*> GameModule::TypesDerivedFrom(const Type& base) const {
  std::vector<const Type*> found;
  for (const Type* type : types_) {
    // The base is excluded by address, because a type counts as assignable from itself.
    if (type != &base && base.IsAssignableFrom(*type)) found.push_back(type);
  }
  return found;
}

const GameModule* LoadGameModule(std::span<const std::uint8_t> bytes, std::string_view name, std::string* error,
                                 ModuleLoadSteps* steps) {
  ModuleLoadSteps unused;
  // With no steps requested, times go to a local dummy, so the code below needs no null checks.
  // After a failure, the steps already finished keep their times.
  ModuleLoadSteps& times = steps ? *steps : unused;
  StepClock clock;
  if (bytes.empty()) {
    Fail(error, "the module has no bytes");
    return nullptr;
  }
  if (!CheckElfImage(bytes, error)) return nullptr;
  times.check = clock.Lap();
  const int fd = WriteMemoryFile(bytes, name, error);
  if (fd < 0) return nullptr;
  times.memoryFile = clock.Lap();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // RTLD_LOCAL: two modules may define the same symbol names without clashing.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  close(fd);  // the loader keeps its own mapping
  if (!handle) {
    const char* why = dlerror();
    Fail(error, why ? why : "the dynamic loader refused the module");
    return nullptr;
  }
  // Clears any older loader error, so that text read after the lookup belongs to the lookup.
  dlerror();
  auto* entry = reinterpret_cast<void (*)()>(dlsym(handle, ModuleEntrySymbol));
  if (!entry) {
    const char* why = dlerror();
    Fail(error, std::string("the module exports no ") + ModuleEntrySymbol + (why ? std::string(": ") + why : ""));
    // Closing is fine here because the entry has not run, so this load has registered no types.
    dlclose(handle);
    return nullptr;
  }
  times.loader = clock.Lap();
  auto module = std::make_unique<GameModule>();
  module->name_ = std::string(name);
  module->handle_ = handle;
  const auto& registered = TypeRegistry::Instance().Types();
  // Marks where this module's types begin: with 40 types before the entry and 43 after, the last 3
  // are recorded.
  const std::size_t before = registered.size();
  entry();
  times.registration = clock.Lap();
  module->types_.assign(registered.begin() + static_cast<std::ptrdiff_t>(before), registered.end());
  // Taken before the move below empties the owner. The module itself stays put when the owning
  // vector grows, so this address remains valid.
  const GameModule* loaded = module.get();
  Owned().push_back(std::move(module));
  Modules().push_back(loaded);
  return loaded;
}

const std::vector<const GameModule*>& LoadedGameModules() { return Modules(); }

}  // namespace crisp::platform

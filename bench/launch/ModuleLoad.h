// Loading the game module as the launcher does, against a plain dlopen of the same library, each
// once in a fresh child process of this program (a module stays loaded for its process, so one
// process can measure one load).
//
// Launcher side, step by step: the packed bytes read, the module's bundle file digested (the
// check against the verified file index), the LZMA decoded, then the loader's own steps (ELF
// check, anonymous in-memory file, dynamic loader, type registration).
#pragma once

#include <map>
#include <string>

namespace crisp::bench {

struct ModuleLoadFiles {
  std::string packedModule;  // the LZMA file format of the library
  std::string bundleFile;    // the bundle that ships it
  std::string library;       // the library itself
};

// Child modes of this program; each prints one line and returns the exit status.
int RunModuleLoadChild(const ModuleLoadFiles& files);
int RunDlopenChild(const std::string& library);

// Runs both children `runs` times, alternating which goes first; the medians of each step in
// seconds ("dlopen" for the plain load; the launcher's steps by name, "total" their sum).
std::map<std::string, double> MeasureModuleLoad(const std::string& self, const ModuleLoadFiles& files, int runs,
                                                const std::string& stderrFile);

}  // namespace crisp::bench

/*
 * Times two ways of loading a library by running this program again as a child and reading the
 * timings it prints. MeasureModuleLoad starts each child through RunChild, which passes the
 * printed line to ParseSteps; RunModuleLoadChild and RunDlopenChild produce those lines. The
 * prefixes and the name-number pairs are the contract between the two sides, so a changed printf
 * needs the matching change in the parent.
 */
#include "launch/ModuleLoad.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Internal/CacheRepair.h"
#include "Library/FrameworkTypes.h"
#include "Library/Kit/ZipKit.h"
#include "common/ContentFolder.h"
#include "launch/ChildProcess.h"
#include "launch/Median.h"
#include "platform/module/GameModule.h"

namespace crisp::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Moves `mark` to the moment just read, so successive calls split a run into adjoining steps with
// no gap between them.
double SecondsSince(Clock::time_point& mark) {
  const auto now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - mark).count();
  mark = now;
  return seconds;
}

// "NAME seconds NAME seconds ..." after `prefix`, from the child's line.
std::map<std::string, double> ParseSteps(const std::string& line, const std::string& prefix) {
  if (line.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected child output: " + line);
  std::istringstream in(line.substr(prefix.size()));
  std::map<std::string, double> steps;
  std::string name;
  // Reading ends at the first pair that does not parse; a repeated name keeps its last value.
  double seconds = 0;
  while (in >> name >> seconds) steps[name] = seconds;
  return steps;
}

std::map<std::string, double> RunChild(const std::string& self, const std::vector<std::string>& args,
                                       const std::string& prefix, const std::string& stderrFile) {
  ChildProcess child(self, args, stderrFile);
  // One deadline covers both the line and the exit, so a child gets 30 seconds in all.
  const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(30);
  std::optional<std::string> line = child.ReadLine(deadline);
  const ChildProcess::Exit exit = child.Wait(deadline);
  if (!line || exit.status != 0) {
    throw std::runtime_error("the module child " + args.front() + " failed (status " + std::to_string(exit.status) +
                             "); see " + stderrFile);
  }
  return ParseSteps(*line, prefix);
}

}  // namespace

int RunModuleLoadChild(const ModuleLoadFiles& files) {
  RegisterFrameworkTypes();  // as the application has done before its launcher runs
  std::map<std::string, double> steps;
  auto mark = Clock::now();
  const std::string packed = testing::ReadWholeFile(files.packedModule);
  steps["read"] = SecondsSince(mark);
  const std::string digest = CacheRepair::DigestOf(files.bundleFile);
  steps["digest"] = SecondsSince(mark);
  const auto bytes = ZipKit::UncompressLZMA(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()));
  steps["decode"] = SecondsSince(mark);
  // Tested only after the three timings are taken, so the checks add nothing to a step.
  if (packed.empty() || digest.empty() || !bytes) {
    std::fprintf(stderr, "module child: cannot read, digest or unpack %s\n", files.packedModule.c_str());
    return 1;
  }
  std::string error;
  platform::ModuleLoadSteps loadSteps;
  const platform::GameModule* module = platform::LoadGameModule(*bytes, "DemoGame.dll", &error, &loadSteps);
  if (module == nullptr) {
    std::fprintf(stderr, "module child: %s\n", error.c_str());
    return 1;
  }
  // These names become the map keys that the caller looks up; nine decimals keep nanoseconds.
  std::printf("MODULE_STEPS read %.9f digest %.9f decode %.9f check %.9f memfd %.9f loader %.9f registration %.9f\n",
              steps["read"], steps["digest"], steps["decode"], loadSteps.check, loadSteps.memoryFile,
              loadSteps.loader, loadSteps.registration);
  return 0;
}

int RunDlopenChild(const std::string& library) {
  RegisterFrameworkTypes();  // the same process state as the other child
  auto mark = Clock::now();
  // RTLD_NOW resolves the library's undefined symbols before dlopen returns, so that work falls
  // inside the measured time.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  const double seconds = SecondsSince(mark);
  if (handle == nullptr) {
    std::fprintf(stderr, "dlopen child: %s\n", dlerror());
    return 1;
  }
  std::printf("DLOPEN dlopen %.9f\n", seconds);
  return 0;
}

std::map<std::string, double> MeasureModuleLoad(const std::string& self, const ModuleLoadFiles& files, int runs,
                                                const std::string& stderrFile) {
  std::map<std::string, std::vector<double>> samples;
  const std::vector<std::string> ours = {"--module-load-child", files.packedModule, files.bundleFile};
  const std::vector<std::string> peer = {"--dlopen-child", files.library};
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      // Run 0 goes launcher then dlopen, run 1 dlopen then launcher, so neither side always
      // profits from going second.
      if ((run + turn) % 2 == 0) {
        double total = 0;
        for (const auto& [name, seconds] : RunChild(self, ours, "MODULE_STEPS ", stderrFile)) {
          samples[name].push_back(seconds);
          total += seconds;
        }
        // Summed per run before the median is taken, so it can differ from the sum of the step
        // medians: steps (1,5), (2,1), (3,3) give a total of 6, while the medians 2 and 3 add up
        // to 5.
        samples["total"].push_back(total);
      } else {
        for (const auto& [name, seconds] : RunChild(self, peer, "DLOPEN ", stderrFile)) samples[name].push_back(seconds);
      }
    }
  }
  std::map<std::string, double> medians;
  for (auto& [name, values] : samples) medians[name] = Median(values);
  return medians;
}

}  // namespace crisp::bench

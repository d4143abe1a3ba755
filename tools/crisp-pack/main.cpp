// crisp-pack: prepares the code a game ships as content.
//
//   crisp-pack pack IN OUT              IN in the LZMA file format the launcher unpacks
//   crisp-pack descriptor LIBRARY OUT   the ABI descriptor of this framework for LIBRARY, packed
//
// The launcher refuses a module whose descriptors do not match the framework it runs, so the
// descriptors are written by a tool built from the same framework as the module.
#include <cstdio>
#include <fstream>
#include <string>

#include "Library/Kit/FileKit.h"
#include "platform/module/AbiDescriptor.h"

namespace {

int Usage() {
  std::fputs("usage: crisp-pack pack IN OUT | crisp-pack descriptor LIBRARY OUT\n", stderr);
  return 2;
}

int Pack(const std::string& in, const std::string& out) {
  if (!crisp::FileKit::CompressLZMA(in, out)) {
    std::fprintf(stderr, "crisp-pack: cannot pack %s into %s\n", in.c_str(), out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string command = argv[1];
  if (command == "pack") return Pack(argv[2], argv[3]);
  if (command != "descriptor") return Usage();
  const std::string plain = std::string(argv[3]) + ".json";
  {
    std::ofstream file(plain, std::ios::binary | std::ios::trunc);
    file << crisp::platform::WriteAbiDescriptor(crisp::platform::RunningFrameworkAbi(argv[2]));
    if (!file) {
      std::fprintf(stderr, "crisp-pack: cannot write %s\n", plain.c_str());
      return 1;
    }
  }
  const int status = Pack(plain, argv[3]);
  std::remove(plain.c_str());
  return status;
}

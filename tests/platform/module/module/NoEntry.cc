// A shared library that is no game-logic module: it exports no registration entry.
extern "C" __attribute__((visibility("default"))) int NotAModuleEntry() { return 7; }

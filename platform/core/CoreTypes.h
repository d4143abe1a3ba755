// Registers the engine's object and value types in the type registry (names, bases, fields), so
// that templates, clones and calls by name can work with them. The engine calls it on creation;
// calling it again does nothing.
#pragma once

namespace crisp::platform {

void RegisterCoreTypes();

}  // namespace crisp::platform

// Registration of the serialisable fixed-point types with the engine's type registry, so that
// records, scenes and assets can hold them: FixedPoint64 as its raw "_serializedValue", the vectors
// and the quaternion by their components x, y, z (, w), the matrix by M11 ... M33.
// Call RegisterTypes() once at start-up on the main thread (registering again is harmless).
#pragma once

namespace crisp::FixedPointTypes {

void RegisterTypes();

}  // namespace crisp::FixedPointTypes

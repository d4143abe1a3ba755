// Registers the kits' components and settings assets with the type registry and their start-up
// hooks with the platform (PathKit.Initialize, CollisionMatrixKit.Initialize). Called once from
// the application's start-up, before the hooks run; calling it again has no further effect.
#pragma once

namespace crisp {

void RegisterKitTypes();

}  // namespace crisp

// Markers that content tools look for on object templates (which meshes to optimise when they
// are imported); they do nothing at run time. Each is meant to sit next to its renderer.
#pragma once

#include "platform/core/MonoBehaviour.h"

namespace crisp {

// Sits next to a mesh renderer.
class OptimizeMesh : public platform::MonoBehaviour {};

// Sits next to a skinned mesh renderer.
class OptimizeSkinnedMesh : public platform::MonoBehaviour {};

}  // namespace crisp

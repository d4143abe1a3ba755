/*
 * Adds the pipeline's eight shaders to the shader library once, guarded by a function-local flag.
 */
#include "CrispRP/Shaders/CrispShaders.h"

#include "CrispRP/Shaders/ShaderSources.h"

namespace crisp {

void CrispShaders::Register() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  using namespace shaders;
  for (auto* make : {&Copy, &Mosaic, &Grey, &Flip, &Unlit, &Legacy}) platform::ShaderLibrary::Add(make());
  // Lit takes an argument, so it cannot join the loop.
  platform::ShaderLibrary::Add(Lit(false));
  platform::ShaderLibrary::Add(Lit(true));
}

}  // namespace crisp

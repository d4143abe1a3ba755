// The pipeline's own shaders, in GLSL ES 3.00, compiled into the library so that a build always
// carries the shaders its passes expect (no content file can go missing or out of step):
//   "Crisp/Copy"        passes 0 copy, 1 depth copy, 2 copy of an HDR source (clamped)
//   "Crisp/Lit"         "UniversalForward" lit by the main and additional lights with shadows,
//                       and "ShadowCaster"
//   "Crisp/LitTransparent"  the same, alpha-blended in the transparent queue
//   "Crisp/Unlit"       flat colour ("SRPDefaultUnlit")
//   "Crisp/Legacy"      only a "ForwardBase" pass: drawn with the error material
//   "Crisp/Post/Mosaic", "Crisp/Post/Grey", "Crisp/Post/Flip"
// Material properties: "_BaseColor", "_Smoothness"; post effects "_MosaicSize", "_Horizontal",
// "_Vertical". Registering again is harmless.
#pragma once

namespace crisp {

struct CrispShaders {
  static void Register();
};

}  // namespace crisp

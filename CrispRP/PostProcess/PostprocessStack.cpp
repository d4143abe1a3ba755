/*
 * Turns the stack's active settings into owned volumes, whose list order is the order they are
 * drawn in.
 */
#include "CrispRP/PostProcess/PostprocessStack.h"

namespace crisp {

PostProcessVolume* CrispPostprocessStack::GetVolume(int index) {
  if (index < 0 || index >= int(volumes.size())) return nullptr;
  return volumes[size_t(index)].get();
}

void CrispPostprocessStack::Dispose() {
  for (auto& v : volumes) v->Dispose();
  volumes.clear();
}

void CrispPostprocessStack::Rebuild() {
  // Without this, Build() would append a second set behind the old one. Pointers handed out by
  // GetVolume() die here.
  Dispose();
  Build();
}

void CrispPostprocessStack::Build() {
  if (mosaicSetting.active) volumes.push_back(std::make_unique<PostProcessVolumeMosaic>(mosaicSetting));
  if (greySetting.active) volumes.push_back(std::make_unique<PostProcessVolumeGrey>(greySetting));
  if (flipSetting.active) volumes.push_back(std::make_unique<PostProcessVolumeFlip>(flipSetting));
}

}  // namespace crisp

// The post-process stack of a camera: the volumes its post-processing pass runs, in order.
// CrispPostprocessStack offers mosaic, grey and flip; game code may derive its own stacks.
#pragma once

#include <memory>
#include <vector>

#include "CrispRP/PostProcess/PostProcessVolume.h"
#include "platform/core/MonoBehaviour.h"

namespace crisp {

class PostprocessStack : public platform::MonoBehaviour {
 public:
  virtual int GetVolumeCount() { return 0; }
  virtual PostProcessVolume* GetVolume(int index) {
    (void)index;
    return nullptr;
  }

 protected:
  void OnEnable() override {}
  void OnDisable() override {}
};

class CrispPostprocessStack : public PostprocessStack {
 public:
  MosaicSetting mosaicSetting;
  GreySetting greySetting;
  FlipSetting flipSetting;
  std::vector<std::unique_ptr<PostProcessVolume>> volumes;

  int GetVolumeCount() override { return int(volumes.size()); }
  PostProcessVolume* GetVolume(int index) override;
  // Disposes every volume in order, then empties the list.
  void Dispose();
  // After the settings changed: the volumes are built again from them.
  void Rebuild();

 protected:
  void Awake() override { Rebuild(); }
  void OnDestroy() override { Dispose(); }

 private:
  void Build();
};

}  // namespace crisp

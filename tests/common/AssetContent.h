// The content set of the asset tests, written into a folder and bundled by the real content tool:
//
//   Assets/Content/Core      HotfixEntry.prefab (-> Common/Frame.mat), Preload.txt,
//                            GameSettings.asset (a "TestGameSettings" with speed 3),
//                            Holder.prefab (an "IconHolder" component whose "icon" -> UI/Icon.png)
//   Assets/Content/Common    Frame.mat (-> UI/Icon.png)
//   Assets/Content/UI        Icon.png (4 x 2), Click.wav (0.5 s at 8000 Hz)
//   Assets/Content/Solo      Note.txt ("solo")          Assets/Content/Solo2  Other.txt
//   Assets/Content/Scenes/A  A.scene (root "ArenaA")    Assets/Content/Scenes/B  B.scene (root "ArenaB")
//   Assets/Content/Languages/ZH, /EN   UI.txt
//   Top.txt                  (the bundle of the empty directory)
// So Core depends on Common and UI, Common on UI.
#pragma once

#include <string>
#include <vector>

#include "common/ContentFolder.h"

namespace crisp::testing {

void WriteAssetContent(const ContentFolder& content);
// Runs `tool bundle` on `contentDir` into `abDir` (plus `extra` arguments); fails the test on refusal.
void BundleContent(const std::string& tool, const std::string& contentDir, const std::string& abDir,
                   const std::vector<std::string>& extra = {});

// The packaged template of the asset service ("Core/SysAsset") under `packagedDir`/Resources.
void WriteSysAssetTemplate(const std::string& packagedDir, float expire);

}  // namespace crisp::testing

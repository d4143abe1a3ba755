/*
 * Prepares the content of the asset tests: writes the source files, has the content tool bundle
 * them, and writes a packaged template. WriteAssetContent has to come before BundleContent on the
 * same folder, since the tool works on the files already there.
 */
#include "common/AssetContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace crisp::testing {

void WriteAssetContent(const ContentFolder& content) {
  // The "$asset" value is plain text naming a file written further down; change both places
  // together, or the dependency between the bundles is lost.
  content.Text("Assets/Content/Core/HotfixEntry.prefab",
               R"({"name":"HotfixEntry","children":[{"name":"Child"}],"frame":{"$asset":"Assets/Content/Common/Frame.mat"}})");
  content.Text("Assets/Content/Core/Preload.txt", "preload");
  content.Text("Assets/Content/Core/GameSettings.asset", R"({"$type":"TestGameSettings","name":"GameSettings","fields":{"speed":3}})");
  content.Text("Assets/Content/Core/Holder.prefab",
               R"({"name":"Holder","components":[{"type":"IconHolder","fields":{"icon":{"$asset":"Assets/Content/UI/Icon.png"}}}]})");
  content.Text("Assets/Content/Common/Frame.mat",
               R"({"shader":"UI/Default","color":[1,0.5,0.25,1],"floats":{"_Cutoff":0.5},"textures":{"_MainTex":"Assets/Content/UI/Icon.png"}})");
  content.Png("Assets/Content/UI/Icon.png", 4, 2, 0x336699ff);
  content.Wav("Assets/Content/UI/Click.wav", 0.5, 8000, 1);
  content.Text("Assets/Content/Solo/Note.txt", "solo");
  content.Text("Assets/Content/Solo2/Other.txt", "other");
  content.Text("Assets/Content/Scenes/A/A.scene", R"({"name":"A","roots":[{"name":"ArenaA"}]})");
  content.Text("Assets/Content/Scenes/B/B.scene", R"({"name":"B","roots":[{"name":"ArenaB"}]})");
  // The title is given as escaped bytes, so the file does not depend on the source encoding. This
  // table starts with a comment line and the EN one does not; their keys are the same.
  content.Text("Assets/Content/Languages/ZH/UI.txt", "// Chinese\ntitle=\xe4\xbd\xa0\xe5\xa5\xbd\ncoins={0} coins\n");
  content.Text("Assets/Content/Languages/EN/UI.txt", "title=Hello\ncoins={0} coins\n");
  content.Text("Top.txt", "top");
}

void BundleContent(const std::string& tool, const std::string& contentDir, const std::string& abDir,
                   const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"bundle", contentDir, abDir};
  args.insert(args.end(), extra.begin(), extra.end());
  const ToolRun run = RunContentTool(tool, args);
  // A failed ASSERT returns from this function only; the caller goes on unless it checks for a
  // fatal failure itself.
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

void WriteSysAssetTemplate(const std::string& packagedDir, float expire) {
  // Opening an output stream does not create missing directories, so they must exist first.
  std::filesystem::create_directories(packagedDir + "/Resources/Core");
  std::ofstream(packagedDir + "/Resources/Core/SysAsset.json")
      << R"({"name":"SysAsset","components":[{"type":"SysAsset","fields":{"expire":)" << expire << "}}]}";
}

}  // namespace crisp::testing

// Finding font files at run time. Fonts come from the system's font packages (DejaVu for Latin,
// WenQuanYi Micro Hei for Chinese); nothing is bundled. Directories searched, in order: those in
// $CRISP_FONT_DIRS (separated by ':'), then /usr/share/fonts and /usr/local/share/fonts, each
// with its subdirectories.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crisp::platform::ui {

class FontFiles {
 public:
  // The full path of a font file by its file name ("DejaVuSans.ttf"), or nothing.
  static std::optional<std::string> Find(std::string_view fileName);
  static std::vector<std::string> SearchDirectories();
};

}  // namespace crisp::platform::ui

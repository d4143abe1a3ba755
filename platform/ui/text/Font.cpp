/*
 * Builds fonts as ordered lists of faces and picks the face that draws a character. Load takes
 * each face from a table shared by file name, and FaceFor then asks the faces in list order, so
 * the order of the file names decides which face wins.
 */
#include "platform/ui/text/Font.h"

#include <map>

namespace crisp::platform::ui {

namespace {

std::shared_ptr<FontFace> SharedFace(const std::string& fileName, std::string* error) {
  // Weak pointers let a face go once the last font using it is gone; the next request for that
  // file then opens it again.
  static std::map<std::string, std::weak_ptr<FontFace>> faces;
  if (auto live = faces[fileName].lock()) return live;
  auto face = FontFace::Open(fileName, error);
  if (face) faces[fileName] = face;
  return face;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::vector<std::string>& fileNames, std::string* error) {
  auto font = std::make_shared<Font>();
  for (std::size_t i = 0; i < fileNames.size(); ++i) {
    std::string reason;
    auto face = SharedFace(fileNames[i], &reason);
    if (!face) {
      if (i == 0) {
        if (error) *error = reason;
        return nullptr;
      }
      continue;  // already logged
    }
    font->faces_.push_back(std::move(face));
  }
  if (font->faces_.empty()) {
    if (error) *error = "a font needs at least one file";
    return nullptr;
  }
  font->name_ = fileNames.front();
  return font;
}

std::shared_ptr<Font> Font::Default(std::string* error) {
  // The first call's result is kept, null included, and only that call can write `error`.
  static std::shared_ptr<Font> font = Load({"DejaVuSans.ttf", "wqy-microhei.ttc"}, error);
  return font;
}

int Font::FaceFor(char32_t codepoint) const {
  if (codepoint < 0x10000) {
    std::int8_t& known = bmpFaces_[codepoint];
    if (known < 0) {
      // Stored before the search, so a character that no face has is remembered as the primary's
      // and not searched for again.
      known = 0;
      // The bound keeps the index within std::int8_t, whose negative values mean not looked up.
      for (std::size_t i = 0; i < faces_.size() && i < 127; ++i)
        if (faces_[i]->HasGlyph(codepoint)) {
          known = static_cast<std::int8_t>(i);
          break;
        }
    }
    return known;
  }
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i]->HasGlyph(codepoint)) return static_cast<int>(i);
  return 0;
}

}  // namespace crisp::platform::ui

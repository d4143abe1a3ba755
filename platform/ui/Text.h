// Text: a UI graphic showing a string in its rectangle, laid out by TextLayout (FreeType glyphs
// on the shared atlas, HarfBuzz shaping, fallback faces for missing characters). With
// supportRichText the markup of RichText.h styles it. TextPro is the rich-text label: markup on
// by default.
//
// The font defaults to Font::Default() (DejaVu Sans with WenQuanYi Micro Hei); when no font can
// be found the label shows nothing and the error names the font (logged once per label).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/text/TextLayout.h"

namespace crisp::platform::ui {

class Font;

class Text : public MaskableGraphic {
 public:
  Text();
  ~Text() override;

  const std::string& text() const { return text_; }
  virtual void SetText(std::string text);
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // The layout of the current text in the current rectangle (made on demand).
  const TextLayoutResult& layout();
  float preferredWidth() { return layout().preferredSize.x; }
  float preferredHeight() { return layout().preferredSize.y; }

  const GpuTexture* mainTexture() const override;

  // Every label lays out again (the glyph atlas started over).
  static void InvalidateAll();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void SetVerticesDirty() override;
  bool MeshOutdated() const override;

 private:
  friend void RegisterUITypes();
  void Change() { SetVerticesDirty(); }
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = false;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
  bool fontErrorLogged_ = false;
  bool layoutValid_ = false;
  Rect layoutRect_;
  float layoutScale_ = 1;
  std::unique_ptr<TextLayout> layouter_;
  TextLayoutResult layout_;
};

class TextPro : public Text {
 public:
  TextPro() { SetSupportRichText(true); }
};

}  // namespace crisp::platform::ui

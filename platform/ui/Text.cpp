/*
 * Keeps a string and its style, and lays them out lazily into glyph quads. Setters that see a real
 * change drop the cached layout and mark the mesh dirty; layout() rebuilds when next asked, and
 * mesh population copies the resulting glyphs out as quads. Labels share one glyph atlas, so each
 * registers itself in a list through which all can be invalidated together.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

#include "platform/core/RectTransform.h"
#include "platform/log/Debug.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/GlyphAtlas.h"

namespace crisp::platform::ui {

namespace {
std::vector<Text*>& Labels() {
  static std::vector<Text*> labels;
  return labels;
}
}  // namespace

Text::Text() : layouter_(std::make_unique<TextLayout>()) { Labels().push_back(this); }

Text::~Text() { std::erase(Labels(), this); }

void Text::InvalidateAll() {
  for (Text* t : Labels()) t->SetVerticesDirty();
}

void Text::SetVerticesDirty() {
  // Cleared here rather than in each setter, so a dirty call made through the base class also
  // forces a new layout.
  layoutValid_ = false;
  Graphic::SetVerticesDirty();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Change();
}

void Text::SetFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  fontErrorLogged_ = false;
  Change();
}

void Text::SetFontSize(int size) {
  size = std::clamp(size, 1, 500);
  if (size == fontSize_) return;
  fontSize_ = size;
  Change();
}

void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  Change();
}

void Text::SetSupportRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  Change();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == horizontalOverflow_) return;
  horizontalOverflow_ = mode;
  Change();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
  if (mode == verticalOverflow_) return;
  verticalOverflow_ = mode;
  Change();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  Change();
}

const TextLayoutResult& Text::layout() {
  const RectTransform* rt = rectTransform();
  const Rect rect = rt ? rt->rect() : Rect{};
  // A new atlas generation makes the stored texture coordinates stale even if the label itself is
  // unchanged.
  const bool atlasSame = layout_.atlasGeneration == GlyphAtlas::Shared().generation();
  const Canvas* c = canvas();
  const float scale = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  if (layoutValid_ && atlasSame && rect == layoutRect_ && scale == layoutScale_) return layout_;
  // The default found here is stored in font_, so later builds reuse it; after a failure the
  // lookup runs again on the next build.
  if (!font_) {
    std::string error;
    font_ = Font::Default(&error);
    if (!font_ && !fontErrorLogged_) {
      Debug::LogError("Text '" + name() + "' has no font: " + error, this);
      fontErrorLogged_ = true;
    }
  }
  TextSettings settings;
  settings.font = font_.get();
  settings.fontSize = fontSize_;
  // Colour goes into the build but not into the cache test above, so a new colour shows only after
  // SetVerticesDirty or another rebuild.
  settings.color = Color32::From(color());
  settings.alignment = alignment_;
  settings.richText = richText_;
  settings.horizontalOverflow = horizontalOverflow_;
  settings.verticalOverflow = verticalOverflow_;
  settings.lineSpacing = lineSpacing_;
  settings.rect = rect;
  settings.pixelScale = scale;
  layouter_->Build(text_, settings, layout_);
  layoutRect_ = rect;
  layoutScale_ = scale;
  layoutValid_ = true;
  return layout_;
}

bool Text::MeshOutdated() const {
  const Canvas* c = canvas();
  const float scale = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  // Compares with the last build using two of the tests in layout(), so a mesh made after a true
  // result gets a fresh layout.
  return scale != layoutScale_ || layout_.atlasGeneration != GlyphAtlas::Shared().generation();
}

const GpuTexture* Text::mainTexture() const { return GlyphAtlas::Shared().texture(); }

void Text::OnPopulateMesh(VertexHelper& vh) {
  const TextLayoutResult& result = layout();
  for (const LaidGlyph& g : result.glyphs) vh.AddQuad(g.min, g.max, g.color, g.uvMin, g.uvMax);
}

}  // namespace crisp::platform::ui

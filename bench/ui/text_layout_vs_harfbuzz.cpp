// Laying out 1,000 labels of mixed text (Latin, Chinese, some markup) with TextLayout (markup,
// fallback faces, shaping, line breaking, glyph placement from the warm atlas), against shaping
// the same visible strings with HarfBuzz directly (one buffer each, the face each run needs).
#include <benchmark/benchmark.h>
#include <hb.h>

#include <string>
#include <vector>

#include "UiBenchScene.h"
#include "common/Ratio.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/RichText.h"
#include "platform/ui/text/TextLayout.h"

namespace {

using namespace crisp::platform;
using namespace crisp::platform::ui;

std::vector<std::string> Labels() {
  const char* kParts[] = {"Download", "\xE6\xAD\xA3\xE5\x9C\xA8\xE4\xB8\x8B\xE8\xBD\xBD", "update", "version 1.2.3",
                          "\xE7\xA1\xAE\xE5\xAE\x9A", "<b>Start</b>", "resources", "<color=#FFCC00>gold</color>",
                          "\xE8\xAE\xBE\xE7\xBD\xAE", "Settings"};
  std::vector<std::string> labels;
  for (int i = 0; i < 1000; ++i) {
    std::string s;
    for (int k = 0; k < 3 + i % 3; ++k) s += std::string(kParts[(i * 7 + k * 3) % 10]) + " ";
    labels.push_back(s);
  }
  return labels;
}

struct Texts {
  Texts() : labels(Labels()), font((crisp::bench::SharedWorld(), Font::Default())) {}
  std::vector<std::string> labels;
  std::shared_ptr<Font> font;
};

Texts& Shared() {
  static Texts t;
  return t;
}

void BM_TextLayout(benchmark::State& state) {
  Texts& t = Shared();
  TextLayout layout;
  TextLayoutResult result;
  TextSettings settings;
  settings.font = t.font.get();
  settings.fontSize = 16;
  settings.richText = true;
  settings.rect = {0, 0, 400, 60};
  for (const std::string& s : t.labels) layout.Build(s, settings, result);  // warm the atlas
  for (auto _ : state) {
    for (const std::string& s : t.labels) {
      layout.Build(s, settings, result);
      benchmark::DoNotOptimize(result.glyphs.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.labels.size()));
}
BENCHMARK(BM_TextLayout);

void BM_HarfBuzzShape(benchmark::State& state) {
  Texts& t = Shared();
  // The same visible text, already split into runs of one face each (what a caller of HarfBuzz
  // would have to do for mixed scripts anyway).
  struct Piece {
    std::u32string text;
    hb_font_t* font;
  };
  std::vector<std::vector<Piece>> pieces;
  for (const std::string& s : t.labels) {
    std::vector<Piece> runs;
    for (const TextRun& run : ParseRichText(s, true)) {
      std::u32string current;
      int face = -1;
      for (char32_t c : run.text) {
        const int f = c < 0x80 ? 0 : t.font->FaceFor(c);
        if (f != face && !current.empty()) {
          runs.push_back({current, t.font->faces()[static_cast<std::size_t>(face)]->ShapingFont(16)});
          current.clear();
        }
        face = f;
        current.push_back(c);
      }
      if (!current.empty()) runs.push_back({current, t.font->faces()[static_cast<std::size_t>(face)]->ShapingFont(16)});
    }
    pieces.push_back(std::move(runs));
  }
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    for (const auto& label : pieces)
      for (const Piece& p : label) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(p.text.data()), static_cast<int>(p.text.size()), 0,
                            static_cast<int>(p.text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(p.font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
      }
  }
  hb_buffer_destroy(buffer);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.labels.size()));
}
BENCHMARK(BM_HarfBuzzShape);

const crisp::bench::Comparing kText{"text_layout_vs_harfbuzz", "BM_TextLayout", "BM_HarfBuzzShape"};

}  // namespace

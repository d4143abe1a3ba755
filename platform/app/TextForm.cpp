#include "platform/app/TextForm.h"

#include <cmath>

namespace crisp::platform {
namespace {

template <typename F>
void AppendFloating(std::string& out, F value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // fmt's "{}" is the shortest round-trip text; the general form writes its exponent upper-case.
  auto start = out.size();
  fmt::format_to(std::back_inserter(out), "{}", value);
  for (auto i = start; i < out.size(); ++i) {
    if (out[i] == 'e') out[i] = 'E';
  }
}

}  // namespace

void AppendGeneral(std::string& out, double value) { AppendFloating(out, value); }
void AppendGeneral(std::string& out, float value) { AppendFloating(out, value); }

}  // namespace crisp::platform

/*
 * Converts numbers to and from text independently of the process locale, and makes type names
 * readable. Writers and parsers each share one template for float and double.
 */
#include "platform/app/TextForm.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace crisp::platform {
namespace {

// Formatting in the value's own type matters: 0.1f gives "0.1", but widened to double it would
// give "0.10000000149011612".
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
  // Starts at the appended part, so an 'e' in earlier text is left alone.
  for (auto i = start; i < out.size(); ++i) {
    if (out[i] == 'e') out[i] = 'E';
  }
}

template <typename F>
bool Parse(std::string_view text, F& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars rejects a leading '+', so it is removed here.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes a '-' of its own: "+-5" would read as -5.
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  F parsed{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Both tests are needed: "1e999" fails on range, while "1.5x" parses but stops before the end.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace

std::string FixedText(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals);
}

bool ParseFloat(std::string_view text, float& value) { return Parse(text, value); }
bool ParseDouble(std::string_view text, double& value) { return Parse(text, value); }

std::string TypeNameText(const std::type_info& type) {
  int status = 0;
  // The returned buffer is allocated with malloc and belongs to the caller, hence the copy and the
  // free below; freeing null on failure does nothing.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

void AppendGeneral(std::string& out, double value) { AppendFloating(out, value); }
void AppendGeneral(std::string& out, float value) { AppendFloating(out, value); }

}  // namespace crisp::platform

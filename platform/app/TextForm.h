// The one fixed culture of the process: text forms of values as the framework writes them.
//   - text as given; a null C string as the empty text
//   - bool as "True" / "False"; char as the character
//   - integers in decimal; floating point in the general form: the shortest text that reads back
//     to the same value, "." as decimal separator, exponent as "E+20" / "E-05", and "NaN",
//     "Infinity", "-Infinity"
//   - a value with a ToString() member: its result; an engine object (a Describe() member, also
//     through a pointer): "<name> (<type>)"; a null pointer: the empty text
//   - anything else fmt can format: fmt's "{}"; other values: the name of their type
// Pure functions, safe on any thread.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <fmt/format.h>

namespace crisp::platform {

void AppendGeneral(std::string& out, double value);
void AppendGeneral(std::string& out, float value);
// Fixed-point text with `decimals` digits after "." (the "f1" form is decimals = 1).
std::string FixedText(double value, int decimals);
// Reads a whole text as a number in this culture ("." decimal separator, optional exponent,
// surrounding spaces allowed); false on anything else, leaving `value` unchanged.
bool ParseFloat(std::string_view text, float& value);
bool ParseDouble(std::string_view text, double& value);

template <typename T>
concept HasToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string_view>;
};
template <typename T>
concept HasDescribe = requires(const T& v) {
  { v.Describe() } -> std::convertible_to<std::string_view>;
};

// The demangled name of a type, for values that have no text form of their own.
std::string TypeNameText(const std::type_info& type);

template <typename T>
void AppendTextForm(std::string& out, const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    out += value ? "True" : "False";
  } else if constexpr (std::is_same_v<V, char>) {
    out += value;
  } else if constexpr (std::is_floating_point_v<V>) {
    if constexpr (std::is_same_v<V, float>) AppendGeneral(out, value);
    else AppendGeneral(out, static_cast<double>(value));
  } else if constexpr (std::is_integral_v<V>) {
    fmt::format_to(std::back_inserter(out), "{}", value);
  } else if constexpr (std::is_enum_v<V>) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    if constexpr (std::is_pointer_v<V>) {
      if (value == nullptr) return;
    }
    out += std::string_view(value);
  } else if constexpr (HasToString<V>) {
    out += std::string_view(value.ToString());
  } else if constexpr (HasDescribe<V>) {
    out += std::string_view(value.Describe());
  } else if constexpr (std::is_pointer_v<V> && (HasToString<std::remove_pointer_t<V>> ||
                                                HasDescribe<std::remove_pointer_t<V>>)) {
    if (value != nullptr) AppendTextForm(out, *value);
  } else if constexpr (fmt::is_formattable<V>::value) {
    fmt::format_to(std::back_inserter(out), "{}", value);
  } else {
    out += TypeNameText(typeid(V));
  }
}

template <typename T>
std::string TextForm(const T& value) {
  std::string out;
  AppendTextForm(out, value);
  return out;
}

}  // namespace crisp::platform

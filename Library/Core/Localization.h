// Localization: the texts of the current language, one table per type, loaded on first use from
// "<root>/<type>.txt" through the asset bundles (directly from that file outside a run), cached
// until the next SetLang, which also tells every localizing component to refresh.
//
//   Localization::Get("UI", "title");
//   Localization::Format("UI", "coins", {"3"});   // "{0} coins" -> "3 coins"
//
// Format reads table text, which is downloaded content: placeholders naming a missing argument and
// stray braces are left as written (with a warning) instead of failing. Main thread only;
// OnLocalize handlers are guarded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/app/TextForm.h"

namespace crisp {

class Localization {
 public:
  Localization() = delete;

  static inline std::string root = "Assets/Content/Languages/ZH";
  static inline std::unordered_map<std::string, std::unordered_map<std::string, std::string>> name2lang;

  static void SetLang(const std::string& path);
  static const std::string& Get(const std::string& type, const std::string& key);
  static std::string Format(const std::string& type, const std::string& key, const std::vector<std::string>& args);
  template <class... Values>
  static std::string Format(const std::string& type, const std::string& key, const Values&... values) {
    std::vector<std::string> args;
    (args.push_back(TextOf(values)), ...);
    return Format(type, key, args);
  }
  // Composite formatting of `pattern` alone ({0}, {1,-5}, {{ and }}), tolerant as above.
  static std::string FormatText(const std::string& pattern, const std::vector<std::string>& args);

  using Handler = std::function<void()>;
  using Subscription = std::uint64_t;
  // The language-switch event.
  struct OnLocalize {
    static Subscription Add(Handler handler);
    static void Remove(Subscription subscription);
  };

 private:
  template <class T>
  static std::string TextOf(const T& value) {
    std::string text;
    platform::AppendTextForm(text, value);
    return text;
  }
  static std::unordered_map<std::string, std::string> LoadTable(const std::string& path);
};

}  // namespace crisp

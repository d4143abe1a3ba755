/*
 * Looks up texts by table type and key, reading a table the first time it is asked for and keeping
 * it until the language changes. SetLang switches the root folder, drops the cached tables and
 * then runs the subscribed handlers, so a handler that calls Get already reads the new language.
 * Format passes the looked-up text to FormatText, which fills the numbered placeholders in a
 * single pass.
 */
#include "Library/Core/Localization.h"

#include <fstream>
#include <sstream>

#include "Library/Core/ByteReader.h"
#include "Library/Core/Log.h"
#include "Library/Core/SysAsset.h"
#include "platform/app/Application.h"
#include "platform/assets/TextAsset.h"

namespace crisp {

namespace {

struct Handlers {
  // The list starts with an empty handler under id 0; ids given out count from 1, so 0 can stand
  // for "not subscribed".
  std::vector<std::pair<Localization::Subscription, Localization::Handler>> list{{0, [] {}}};
  Localization::Subscription next = 1;
};

Handlers& TheHandlers() {
  static Handlers handlers;
  return handlers;
}

const std::string& Empty() {
  static const std::string empty;
  return empty;
}

// Reads "{index[,alignment][:format]}" at `i` (just past the "{"); false when it is not one.
bool ReadPlaceholder(const std::string& s, size_t& i, size_t& index, int& alignment) {
  // Scans with a cursor of its own: `i` moves only on success, while index and alignment may be
  // changed by a failed scan.
  size_t j = i;
  auto digits = [&](size_t& value) {
    const size_t start = j;
    // At most six digits are taken, so the value stays below 1000000 and fits an int; a seventh
    // digit is left over and makes the placeholder invalid.
    value = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - start < 6) value = value * 10 + size_t(s[j++] - '0');
    return j > start;
  };
  while (j < s.size() && s[j] == ' ') ++j;
  if (!digits(index)) return false;
  while (j < s.size() && s[j] == ' ') ++j;
  alignment = 0;
  // For "{1,-5}" the index is 1 and the alignment -5: negative pads on the right, positive on the
  // left.
  if (j < s.size() && s[j] == ',') {
    ++j;
    while (j < s.size() && s[j] == ' ') ++j;
    const bool negative = j < s.size() && s[j] == '-';
    if (negative) ++j;
    size_t width = 0;
    if (!digits(width)) return false;
    alignment = negative ? -int(width) : int(width);
    while (j < s.size() && s[j] == ' ') ++j;
  }
  if (j < s.size() && s[j] == ':') {
    while (j < s.size() && s[j] != '}' && s[j] != '{') ++j;  // format strings are not applied to texts
  }
  if (j >= s.size() || s[j] != '}') return false;
  i = j + 1;
  return true;
}

}  // namespace

void Localization::SetLang(const std::string& path) {
  root = path;
  // References returned by Get point into these tables and end here.
  name2lang.clear();
  const auto handlers = TheHandlers().list;  // a handler may subscribe or unsubscribe
  for (const auto& [id, handler] : handlers) {
    // Guarded one by one, so a handler that throws does not keep the later ones from running.
    try {
      if (handler) handler();
    } catch (...) {
      platform::Debug::LogException(std::current_exception());
    }
  }
}

std::unordered_map<std::string, std::string> Localization::LoadTable(const std::string& path) {
  if (platform::Application::isPlaying()) {
    AssetWrapper* wrapper = SysAsset::Instance()->LoadAsset<platform::TextAsset>(path);
    auto* text = wrapper ? dynamic_cast<platform::TextAsset*>(wrapper->Require()) : nullptr;
    return text ? ByteReader(text).ReadDictionary() : std::unordered_map<std::string, std::string>{};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return ByteReader(bytes.str()).ReadDictionary();
}

const std::string& Localization::Get(const std::string& type, const std::string& key) {
  auto table = name2lang.find(type);
  // A table that cannot be loaded is cached as empty, so it is not tried again before the next
  // SetLang.
  if (table == name2lang.end()) table = name2lang.emplace(type, LoadTable(root + "/" + type + ".txt")).first;
  auto it = table->second.find(key);
  return it == table->second.end() ? Empty() : it->second;
}

std::string Localization::Format(const std::string& type, const std::string& key, const std::vector<std::string>& args) {
  return FormatText(Get(type, key), args);
}

std::string Localization::FormatText(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  bool flawed = false;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
    } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      i += 2;
    } else if (c == '{') {
      size_t next = i + 1, index = 0;
      int alignment = 0;
      if (ReadPlaceholder(pattern, next, index, alignment) && index < args.size()) {
        const std::string& value = args[index];
        // The width counts bytes: "42" under "{0,5}" gets three spaces before it, under "{0,-5}"
        // three after it. A longer value is never cut.
        const size_t width = size_t(alignment < 0 ? -alignment : alignment);
        const size_t pad = width > value.size() ? width - value.size() : 0;
        if (alignment > 0) out.append(pad, ' ');
        out += value;
        if (alignment < 0) out.append(pad, ' ');
        // Resumes after the closing brace, so braces inside an inserted value are not read as
        // placeholders.
        i = next;
      } else {
        flawed = true;
        // Only the brace is copied and the scan goes on right behind it, so "{x}" comes out
        // unchanged.
        out += c;
        ++i;
      }
    } else {
      if (c == '}') flawed = true;
      out += c;
      ++i;
    }
  }
  if (flawed) Log::Warn("Localization format has a stray brace or a missing argument:", pattern);
  return out;
}

Localization::Subscription Localization::OnLocalize::Add(Handler handler) {
  Handlers& handlers = TheHandlers();
  const Subscription id = handlers.next++;
  handlers.list.emplace_back(id, std::move(handler));
  return id;
}

void Localization::OnLocalize::Remove(Subscription subscription) {
  // Id 0 is ignored, so a component that never subscribed can pass its initial value.
  std::erase_if(TheHandlers().list, [&](const auto& entry) { return entry.first == subscription && subscription != 0; });
}

}  // namespace crisp

/*
 * Interns names in a process-wide table: the position of a name in a deque is its id, and a map
 * leads from the text back to that position.
 */
#include "platform/render/ShaderIds.h"

#include <deque>
#include <unordered_map>

namespace crisp::platform {
namespace {

struct IdTable {
  std::deque<std::string> names{std::string()};  // id 0 is the empty name
  std::unordered_map<std::string_view, int> ids;
};

IdTable& Table() {
  static IdTable table;
  return table;
}

}  // namespace

int ShaderIds::PropertyToID(std::string_view name) {
  IdTable& t = Table();
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  t.names.emplace_back(name);  // deque: earlier views stay valid
  const int id = int(t.names.size()) - 1;
  // The key views the stored copy, since the caller's text may not outlive this call.
  t.ids.emplace(t.names.back(), id);
  return id;
}

const std::string& ShaderIds::NameOf(int id) {
  IdTable& t = Table();
  if (id <= 0 || id >= int(t.names.size())) return t.names.front();
  return t.names[size_t(id)];
}

}  // namespace crisp::platform

// A scene: an ordered set of root objects. Scenes are owned by the engine's scene manager; a
// Scene* stays valid until that scene is unloaded (check isLoaded() through SceneManager when in
// doubt). The persistent scene ("DontDestroyOnLoad") lives as long as the engine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace crisp::platform {

class GameObject;

class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  // Where the document came from ("" for scenes made at run time).
  const std::string& path() const { return path_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  bool isPersistent() const { return kind_ == Kind::Persistent; }

  int rootCount() const { return int(roots_.size()); }
  // Valid until a root is added, removed or re-parented.
  const std::vector<GameObject*>& roots() const { return roots_; }
  void GetRootGameObjects(std::vector<GameObject*>& out) const { out.insert(out.end(), roots_.begin(), roots_.end()); }
  // Exact-name lookup among the roots (inactive ones included); null when absent.
  GameObject* FindRoot(std::string_view name) const;

  // Visits the roots of every loaded scene (the persistent scene last) until `visit` returns false.
  static void ForEachLoadedRoot(const std::function<bool(GameObject*)>& visit);

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Lifecycle;
  friend class Engine;

  enum class Kind { Regular, Persistent, Templates };
  Scene(std::string name, std::string path, int handle, Kind kind);
  // Destroys every root at once (OnDisable/OnDestroy run).
  void DestroyAllRoots();
  bool runsLifecycle() const { return kind_ != Kind::Templates; }

  std::string name_;
  std::string path_;
  int handle_;
  Kind kind_;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

}  // namespace crisp::platform

/*
 * Turns JSON documents into object trees, scenes and settings assets, and writes them back.
 * Reading takes two passes: Builder first creates the objects and their components, noting each
 * "$ref" it meets, and fills those slots once the whole tree stands, so a reference may point
 * forward or into another root. Writing mirrors this: Writer first gives each object a path, then
 * emits the JSON, using those paths for references within the document and "$asset" for assets
 * outside it. Both sides must agree on whether paths begin with the root's name: they do for
 * scenes, not for templates.
 */
#include "platform/assets/ObjectDocument.h"

#include <cmath>
#include <limits>

#include <unordered_map>
#include <vector>

#include "platform/assets/AssetProvider.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPointers.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptableObject.h"
#include "platform/log/Debug.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/serialize/JsonRecord.h"

namespace crisp::platform {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// ---- small readers ----

// A number that fits a float; a larger one would become infinity (and be written back as null).
bool ReadFloat(const json& j, float& out) {
  const double d = j.get<double>();
  // Written as a negated comparison so that NaN is refused too. 1e39 is a valid double but lies
  // above the float maximum of about 3.4e38, so it returns false and leaves `out` as it was.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// Reads `n` floats from either form. An array must hold exactly `n` numbers. An object may be
// partial: a missing or non-numeric member keeps the value already in `out`, so {"x": 5} over (1,
// 2) gives (5, 2). On false, `out` may be partly overwritten, which is why the callers pass a
// local copy and assign it only on success.
bool ReadFloats(const json& j, const char* const* names, float* out, int n) {
  if (j.is_array()) {
    if (int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
      if (!j[size_t(i)].is_number() || !ReadFloat(j[size_t(i)], out[i])) return false;
    }
    return true;
  }
  if (!j.is_object()) return false;
  for (int i = 0; i < n; ++i) {
    auto it = j.find(names[i]);
    if (it != j.end() && it->is_number() && !ReadFloat(*it, out[i])) return false;
  }
  return true;
}

bool ReadVector2(const json& j, Vector2& v) {
  static const char* const names[] = {"x", "y"};
  float f[2] = {v.x, v.y};
  if (!ReadFloats(j, names, f, 2)) return false;
  v = {f[0], f[1]};
  return true;
}

bool ReadVector3(const json& j, Vector3& v) {
  static const char* const names[] = {"x", "y", "z"};
  float f[3] = {v.x, v.y, v.z};
  if (!ReadFloats(j, names, f, 3)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool ReadQuaternion(const json& j, Quaternion& q) {
  static const char* const names[] = {"x", "y", "z", "w"};
  float f[4] = {q.x, q.y, q.z, q.w};
  if (!ReadFloats(j, names, f, 4)) return false;
  q = {f[0], f[1], f[2], f[3]};
  return true;
}

ordered_json Vec(Vector2 v) { return {{"x", v.x}, {"y", v.y}}; }
ordered_json Vec(Vector3 v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
ordered_json Quat(Quaternion q) { return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

// A pointer slot waiting for its "$ref" target until the whole document is built.
struct PendingRef {
  // An address inside the owner's field or list. It must stay valid until ResolveReferences runs,
  // so a list may not be resized once slots in it are pending.
  void* storage;
  const ValueShape* shape;
  std::string path;
  // Used for the error message when the path leads nowhere.
  Object* owner;
};

// Builds one document. Call Build for each root, then ResolveReferences once with all the roots;
// if a Build returns null, call DestroyBuilt instead, since the objects made so far are still
// there. One Builder serves all roots of a scene, so a failure in the last root also removes the
// earlier ones.
class Builder {
 public:
  // Hierarchy walks recurse; content deeper than this is refused rather than exhausting the stack.
  static constexpr int kMaxDepth = 256;

  explicit Builder(bool pathsStartAtRootName) : pathsStartAtRootName_(pathsStartAtRootName) {}

  // Creates the object for `node` and, by recursion, its children. Structural errors return null
  // and end the whole build, while an unknown component type or an unloadable asset is only
  // logged. Most optional members of the wrong JSON type are ignored and leave the default.
  GameObject* Build(const json& node, Transform* parent, std::string* error, int depth = 0) {
    if (!node.is_object()) return Fail(error, "an object entry is not a JSON object");
    // Checked before the object is created. Roots are at depth 0, so 256 levels (0 to 255) are
    // accepted and the 257th is refused.
    if (depth >= kMaxDepth) return Fail(error, "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
    GameObject* go = GameObject::CreateTemplate(name);
    // Recorded before any step that can fail, so DestroyBuilt also finds a half-read object.
    built_.push_back(go);
    if (parent) go->transform()->SetParent(parent, false);
    if (auto it = node.find("active"); it != node.end() && it->is_boolean()) go->SetActive(it->get<bool>());
    if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) {
      const int layer = it->get<int>();
      if (layer < 0 || layer >= GameObject::kLayerCount) return Fail(error, "layer of '" + name + "' is not 0 to 31");
      go->SetLayer(layer);
    }
    if (auto it = node.find("hideFlags"); it != node.end() && it->is_number_unsigned())
      go->SetHideFlags(HideFlags(it->get<std::uint32_t>()));

    // When both members are present, "rectTransform" wins and "transform" is not read.
    if (auto it = node.find("rectTransform"); it != node.end()) {
      if (!ReadRect(*it, go->AddComponent<RectTransform>())) return Fail(error, "bad rectTransform of '" + name + "'");
    } else if (auto t = node.find("transform"); t != node.end()) {
      if (!ReadPlacement(*t, go->transform())) return Fail(error, "bad transform of '" + name + "'");
    }

    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) return Fail(error, "components of '" + name + "' is not an array");
      for (const json& entry : *it) AddComponent(go, entry);
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) return Fail(error, "children of '" + name + "' is not an array");
      for (const json& child : *it)
        if (!Build(child, go->transform(), error, depth + 1)) return nullptr;
    }
    return go;
  }

  // Resolves the "$ref" slots against the finished roots.
  void ResolveReferences(const std::vector<GameObject*>& roots) {
    // An unresolved reference is logged and the loop goes on, so one bad path does not cost the
    // rest of the document.
    for (const PendingRef& ref : pending_) {
      GameObject* target = FindByPath(roots, ref.path);
      if (!target || !WriteFirstFitting(target, ref.storage, *ref.shape)) {
        Debug::LogError("Object document: reference '" + ref.path + "' of " + ref.owner->Describe() +
                            " does not name an object of the right kind",
                        ref.owner);
      }
    }
    pending_.clear();
  }

  // Undoes a failed build.
  void DestroyBuilt() {
    // Only parentless objects are destroyed directly; their children go with them. Children are
    // recorded after their parent, so walking backwards asks each child for its parent while it
    // still exists. Going forwards would destroy the root first and then touch dead children.
    for (auto it = built_.rbegin(); it != built_.rend(); ++it)
      if (!(*it)->transform()->parent()) Object::DestroyImmediate(*it);
    built_.clear();
  }

 private:
  static GameObject* Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  }

  // Starts from the current values, so absent members stay as they are. The transform is written
  // only after all members have been read, so a bad one changes nothing.
  static bool ReadPlacement(const json& j, Transform* t) {
    if (!j.is_object()) return false;
    Vector3 p = t->localPosition(), s = t->localScale(), e;
    Quaternion q = t->localRotation();
    if (auto it = j.find("localPosition"); it != j.end() && !ReadVector3(*it, p)) return false;
    if (auto it = j.find("localScale"); it != j.end() && !ReadVector3(*it, s)) return false;
    if (auto it = j.find("localRotation"); it != j.end() && !ReadQuaternion(*it, q)) return false;
    // Read after "localRotation" and replaces it when a document has both.
    if (auto it = j.find("localEulerAngles"); it != j.end()) {
      if (!ReadVector3(*it, e)) return false;
      q = Quaternion::Euler(e);
    }
    t->SetLocalPosition(p);
    t->SetLocalRotation(q);
    t->SetLocalScale(s);
    return true;
  }

  static bool ReadRect(const json& j, RectTransform* r) {
    if (!ReadPlacement(j, r)) return false;
    Vector2 v;
    struct Entry {
      const char* key;
      Vector2 (RectTransform::*get)() const;
      void (RectTransform::*set)(Vector2);
    };
    static const Entry entries[] = {
        {"anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin},
        {"anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax},
        {"pivot", &RectTransform::pivot, &RectTransform::SetPivot},
        {"sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta},
        {"anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition},
    };
    for (const Entry& e : entries) {
      auto it = j.find(e.key);
      if (it == j.end()) continue;
      // Starts from the current value, so a partial object such as {"y": 3} changes only y. It is
      // read inside the loop, after the earlier entries have been set, and so reflects whatever
      // those setters did.
      v = (r->*e.get)();
      if (!ReadVector2(*it, v)) return false;
      (r->*e.set)(v);
    }
    return true;
  }

  // Adds one component and fills its fields. Unlike Build, it never fails the document: an entry
  // it cannot use is left out and the object stays.
  void AddComponent(GameObject* go, const json& entry) {
    const auto typeName = entry.is_object() && entry.contains("type") && entry["type"].is_string()
                              ? entry["type"].get<std::string>()
                              : std::string();
    const Type* type = TypeRegistry::Instance().FindByName(typeName);
    if (!type) {
      Debug::LogError("Object document: unknown component type '" + typeName + "' on '" + go->name() + "' is left out");
      return;
    }
    Component* component = nullptr;
    // The object already has a transform, so an entry of that kind fills the existing one instead
    // of adding a second.
    const Type* transformType = TypeRegistry::Instance().Find<Transform>();
    if (transformType && transformType->IsAssignableFrom(*type)) {
      component = go->transform();  // field values of the transform kind itself, if any
    } else {
      component = go->AddComponent(*type);
    }
    if (!component) return;
    if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean())
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) behaviour->SetEnabled(it->get<bool>());
    auto fields = entry.find("fields");
    if (fields == entry.end() || !fields->is_object()) return;
    const ObjectRef ref(component);
    if (!ref) return;
    // Plain values are filled here. The loop after it handles reference fields, which need a
    // lookup by path that a plain record does not describe.
    RecordFromJsonValue(*fields, ref.object, *ref.type);
    for (auto it = fields->begin(); it != fields->end(); ++it) {
      // Must accept the same fields that Writer::Fields emits: public, per instance and not a
      // property.
      const BoundField* field = ref.type->FindField(it.key(), BindingFlags::Instance | BindingFlags::Public);
      if (!field || field->Member().IsProperty()) continue;
      const ValueShape& shape = field->Member().Shape();
      void* storage = field->AddressIn(ref.object);
      if (IsObjectReference(shape)) {
        ReadReference(*it, storage, shape, component);
      } else if (shape.kind == ValueKind::List && shape.element && IsObjectReference(*shape.element) && it->is_array()) {
        // Resized before any slot address is taken, because growing the list could move its
        // elements. A list that cannot be resized takes only what fits: three JSON entries for two
        // slots fill two, and the third is dropped.
        if (shape.resize) shape.resize(storage, it->size());
        const std::size_t n = std::min(it->size(), shape.count(storage));
        for (std::size_t i = 0; i < n; ++i) ReadReference((*it)[i], shape.atMutable(storage, i), *shape.element, component);
      }
    }
  }

  // Null clears the slot, "$asset" is loaded and stored at once, and "$ref" waits in pending_
  // because its target may not have been built yet. Any other value leaves the slot alone.
  void ReadReference(const json& value, void* storage, const ValueShape& shape, Object* owner) {
    if (value.is_null()) {
      WriteObjectReference(storage, shape, nullptr);
      return;
    }
    if (!value.is_object()) return;
    if (auto it = value.find("$ref"); it != value.end() && it->is_string()) {
      pending_.push_back({storage, &shape, it->get<std::string>(), owner});
    } else if (auto a = value.find("$asset"); a != value.end() && a->is_string()) {
      const std::string path = a->get<std::string>();
      // For a plain pointer the declared type goes along, so providers can pass over an asset of
      // another type at the same path. For other reference kinds the load is unfiltered, and
      // WriteObjectReference decides whether the asset fits.
      const Type* wanted = shape.kind == ValueKind::Pointer ? TypeRegistry::Instance().Find(shape.pointee) : nullptr;
      Object* asset = AssetDatabase::Load(path, wanted);
      if (!asset || !WriteObjectReference(storage, shape, asset))
        Debug::LogError("Object document: asset '" + path + "' for " + owner->Describe() + " is missing or of another kind",
                        owner);
    }
  }

  // Finds an object by the path Writer::Index gives it. For a template the path is relative to the
  // single root. For a scene the first segment picks the root: "Door/Handle" has its slash at 4,
  // so a root named "Door" is asked for "Handle". If that root has no such child, the next root of
  // the same name is tried. Returns null when nothing matches.
  GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) const {
    if (roots.empty()) return nullptr;
    if (!pathsStartAtRootName_) {
      Transform* t = roots.front()->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots) {
      if (root->name() != rootName) continue;
      Transform* t = root->transform()->Find(slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1));
      if (t) return t->gameObject();
    }
    return nullptr;
  }

  // The object itself, else its first component (the transform first) of the declared kind.
  static bool WriteFirstFitting(GameObject* go, void* storage, const ValueShape& shape) {
    // WriteObjectReference does the type check by refusing what does not fit. For a slot whose
    // kind first occurs at component index 2, the object and the components at 0 and 1 are refused
    // before that one is stored.
    if (WriteObjectReference(storage, shape, go)) return true;
    for (int i = 0; i < go->componentCount(); ++i)
      if (WriteObjectReference(storage, shape, go->GetComponentAtIndex(i))) return true;
    return false;
  }

  bool pathsStartAtRootName_;
  std::vector<PendingRef> pending_;
  std::vector<GameObject*> built_;
};

// ---- writing ----

class Writer {
 public:
  // Indexes all the trees before anything is written, so a reference to an object that comes later
  // in the document already has its path.
  Writer(std::vector<GameObject*> roots, bool pathsStartAtRootName) : roots_(std::move(roots)) {
    for (GameObject* root : roots_) Index(root, pathsStartAtRootName ? root->name() : std::string(), true);
  }

  // Writes one object and its children. Members at their default are omitted, and Build leaves an
  // absent member as CreateTemplate made it, so the defaults tested here must match the ones set
  // there.
  ordered_json Object(GameObject* go) {
    ordered_json j;
    j["name"] = go->name();
    if (!go->activeSelf()) j["active"] = false;
    if (go->layer() != 0) j["layer"] = go->layer();
    if (go->hideFlags() != HideFlags::None) j["hideFlags"] = std::uint32_t(go->hideFlags());
    Transform* t = go->transform();
    ordered_json placement;
    placement["localPosition"] = Vec(t->localPosition());
    placement["localRotation"] = Quat(t->localRotation());
    placement["localScale"] = Vec(t->localScale());
    if (RectTransform* r = t->asRect()) {
      // These keys join the local placement in one block because ReadRect reads the placement from
      // the same JSON object before the rectangle's own values.
      placement["anchorMin"] = Vec(r->anchorMin());
      placement["anchorMax"] = Vec(r->anchorMax());
      placement["pivot"] = Vec(r->pivot());
      placement["sizeDelta"] = Vec(r->sizeDelta());
      placement["anchoredPosition"] = Vec(r->anchoredPosition());
      j["rectTransform"] = std::move(placement);
    } else {
      j["transform"] = std::move(placement);
    }
    ordered_json components = ordered_json::array();
    // Index 0 is the transform, which has been written above as the placement.
    for (int i = 1; i < go->componentCount(); ++i) {
      Component* c = go->GetComponentAtIndex(i);
      const ObjectRef ref(c);
      // Without a registered type there is no name that AddComponent could look up on reading, so
      // the component is skipped with a warning.
      if (!ref) {
        Debug::LogWarning("Object document: " + c->TypeName() + " on '" + go->name() + "' is not registered and is not written");
        continue;
      }
      ordered_json entry;
      entry["type"] = ref.type->Name();
      if (auto* behaviour = dynamic_cast<Behaviour*>(c); behaviour && !behaviour->enabled()) entry["enabled"] = false;
      entry["fields"] = Fields(ref);
      components.push_back(std::move(entry));
    }
    if (!components.empty()) j["components"] = std::move(components);
    if (t->childCount() > 0) {
      ordered_json children = ordered_json::array();
      for (Transform* child : t->children()) children.push_back(Object(child->gameObject()));
      j["children"] = std::move(children);
    }
    return j;
  }

  ordered_json Fields(const ObjectRef& ref) {
    // The record supplies the plain values. The loop then sets each reference field under its own
    // name, replacing whatever the record put there, in the form ReadReference understands.
    ordered_json fields = RecordToJsonValue(ref.object, *ref.type);
    for (const BoundField& field : ref.type->Members()) {
      const FieldInfo& info = field.Member();
      if (!info.IsPublic() || info.IsStatic() || info.IsProperty()) continue;
      const ValueShape& shape = info.Shape();
      const void* storage = field.AddressIn(static_cast<const void*>(ref.object));
      if (IsObjectReference(shape)) {
        fields[info.Name()] = Reference(ReadObjectReference(storage, shape));
      } else if (shape.kind == ValueKind::List && shape.element && IsObjectReference(*shape.element)) {
        ordered_json list = ordered_json::array();
        for (std::size_t i = 0; i < shape.count(storage); ++i)
          list.push_back(Reference(ReadObjectReference(shape.at(storage, i), *shape.element)));
        fields[info.Name()] = std::move(list);
      }
    }
    return fields;
  }

 private:
  // Records the path of each object in the tree. For a template root "Door" with child "Handle"
  // and grandchild "Bolt" the paths are "", "Handle" and "Handle/Bolt"; in a scene they are
  // "Door", "Door/Handle" and "Door/Handle/Bolt". The isRoot test keeps the slash from being
  // dropped below a child whose own name is empty.
  void Index(GameObject* go, std::string path, bool isRoot) {
    paths_[go] = path;
    for (Transform* child : go->transform()->children()) {
      const std::string& name = child->gameObject()->name();
      Index(child->gameObject(), path.empty() && isRoot ? name : path + "/" + name, false);
    }
  }

  // A target in the document becomes "$ref", one that a provider knows becomes "$asset", and
  // anything else is written as null with a warning. A null or no longer living target becomes
  // null silently.
  ordered_json Reference(platform::Object* target) {
    if (!target || !target->alive()) return nullptr;
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (!go)
      if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
    if (go) {
      auto it = paths_.find(go);
      if (it != paths_.end()) return {{"$ref", it->second}};
    }
    const std::string asset = AssetDatabase::PathOf(target);
    if (!asset.empty()) return {{"$asset", asset}};
    Debug::LogWarning("Object document: a reference to " + target->Describe() + " outside the document is written as null");
    return nullptr;
  }

  std::vector<GameObject*> roots_;
  std::unordered_map<GameObject*, std::string> paths_;
};

}  // namespace

// The document itself is the root node. On failure nothing that was built remains, and `error`
// holds the reason.
GameObject* ObjectDocument::ReadTemplate(const json& document, std::string* error) {
  Builder builder(false);
  GameObject* root = builder.Build(document, nullptr, error);
  if (!root) {
    builder.DestroyBuilt();
    return nullptr;
  }
  builder.ResolveReferences({root});
  return root;
}

// The scene receives its objects only after all roots are built and their references resolved, so
// a failed read leaves it unchanged. An empty "roots" array succeeds and adds nothing.
bool ObjectDocument::ReadScene(const json& document, Scene& scene, std::string* error) {
  if (!document.is_object() || !document.contains("roots") || !document["roots"].is_array()) {
    if (error) *error = "a scene document is an object with a \"roots\" array";
    return false;
  }
  Builder builder(true);
  std::vector<GameObject*> roots;
  for (const json& node : document["roots"]) {
    GameObject* root = builder.Build(node, nullptr, error);
    if (!root) {
      builder.DestroyBuilt();
      return false;
    }
    roots.push_back(root);
  }
  builder.ResolveReferences(roots);
  for (GameObject* root : roots) SceneManager::MoveGameObjectToScene(root, &scene);
  return true;
}

// Tests only that the key is there. Whether it names a usable type is left to ReadSettingsAsset.
bool ObjectDocument::IsSettingsAsset(const json& document) {
  return document.is_object() && document.contains("$type");
}

Object* ObjectDocument::ReadSettingsAsset(const json& document, std::string* error) {
  const std::string typeName =
      document.is_object() && document.contains("$type") && document["$type"].is_string() ? document["$type"].get<std::string>() : "";
  const Type* type = TypeRegistry::Instance().FindByName(typeName);
  const Type* base = TypeRegistry::Instance().Find<ScriptableObject>();
  // The base check comes before creation, so a registered type that is not a ScriptableObject,
  // such as a component, is refused without being constructed.
  std::unique_ptr<ScriptableObject> made = type && base && base->IsAssignableFrom(*type) ? type->CreateAs<ScriptableObject>() : nullptr;
  if (!made) {
    if (error) *error = "'" + typeName + "' is not a registered settings asset type";
    return nullptr;
  }
  if (auto it = document.find("name"); it != document.end() && it->is_string()) made->SetName(it->get<std::string>());
  if (auto it = document.find("fields"); it != document.end() && it->is_object()) {
    const ObjectRef ref(made.get());
    RecordFromJsonValue(*it, ref.object, *ref.type);
  }
  // Until this point the unique_ptr owns the new asset; here ownership passes on, and the caller
  // gets a plain pointer.
  return Object::Adopt(std::move(made));
}

ordered_json ObjectDocument::WriteTemplate(GameObject* root) {
  Writer writer({root}, false);
  return writer.Object(root);
}

ordered_json ObjectDocument::WriteScene(const Scene& scene) {
  // One Writer covers all the roots, so references between different roots are written as "$ref"
  // too.
  Writer writer(scene.roots(), true);
  ordered_json j;
  j["name"] = scene.name();
  ordered_json roots = ordered_json::array();
  for (GameObject* root : scene.roots()) roots.push_back(writer.Object(root));
  j["roots"] = std::move(roots);
  return j;
}

// An asset without a registered type gives a JSON null, since `j` is returned before any member is
// set.
ordered_json ObjectDocument::WriteSettingsAsset(Object* asset) {
  const ObjectRef ref(asset);
  ordered_json j;
  if (!ref) return j;
  j["$type"] = ref.type->Name();
  j["name"] = asset->name();
  j["fields"] = RecordToJsonValue(ref.object, *ref.type);
  return j;
}

}  // namespace crisp::platform

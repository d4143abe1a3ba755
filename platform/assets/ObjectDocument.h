// Object templates, scenes and settings assets as JSON documents.
//
// object:
//   { "name": "WinLoading", "active": true, "layer": 5, "hideFlags": 0,
//     "transform": { "localPosition": {"x":0,"y":0,"z":0}, "localEulerAngles": {...}
//                    (or "localRotation": {"x","y","z","w"}), "localScale": {...} },
//     "rectTransform": { the same, plus "anchorMin", "anchorMax", "pivot", "anchoredPosition",
//                        "sizeDelta" (2D: {"x","y"}) }            -- instead of "transform"
//     "components": [ { "type": "<registered type name>", "enabled": true,
//                       "fields": { "<public field>": <value>, ... } } ],
//     "children": [ object, ... ] }
// Every key but "name" is optional. Vectors may also be written as arrays ([x, y, z]).
// Field values are read as the records-to-JSON reader reads them; a field that holds a pointer
// or a WeakRef to an engine object (or a list of them) takes
//   {"$ref": "Buttons/ButtonSure"}   an object of the same document by path from the template
//                                    root ("" the root itself); in a scene the path starts with
//                                    the root's name. The field's declared class picks the
//                                    object, its transform or its first component of that class.
//   {"$asset": "Assets/Content/..."} an asset by asset path, through the asset providers.
//   null                             no object.
// template document: an object.            scene document: { "name": "...", "roots": [object, ...] }
// settings asset:    { "$type": "<registered ScriptableObject type>", "name": "...", "fields": {...} }
//
// Reading never runs lifecycle hooks: templates are built outside the loaded scenes, and scene
// roots are moved into their scene only once complete. Unknown component types and references
// that do not resolve are logged as errors and left out; a structurally broken document (or one
// nested deeper than 256 levels) builds nothing and reports why. Main thread only; an engine must exist.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace crisp::platform {

class GameObject;
class Object;
class Scene;

class ObjectDocument {
 public:
  ObjectDocument() = delete;

  // An object template (a root outside the loaded scenes); null with `error` on a broken document.
  static GameObject* ReadTemplate(const nlohmann::json& document, std::string* error = nullptr);
  // Builds the roots of a scene document into `scene` (their hooks run as they arrive).
  static bool ReadScene(const nlohmann::json& document, Scene& scene, std::string* error = nullptr);
  static bool IsSettingsAsset(const nlohmann::json& document);
  // A settings asset owned by the engine; null with `error` when the type is unknown.
  static Object* ReadSettingsAsset(const nlohmann::json& document, std::string* error = nullptr);

  static nlohmann::ordered_json WriteTemplate(GameObject* root);
  static nlohmann::ordered_json WriteScene(const Scene& scene);
  static nlohmann::ordered_json WriteSettingsAsset(Object* asset);
};

}  // namespace crisp::platform

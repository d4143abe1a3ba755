// The asset objects that bundles hold, and how an entry's extension decides its kind.
//
//   .prefab               object template (an ObjectDocument template; the one template extension)
//   .asset                settings asset (an ObjectDocument settings asset, "$type" named)
//   .scene                scene document (a bundle of scenes only is a scene bundle)
//   .txt .bytes .json .csv .xml .lua   text asset (bytes, and the same bytes as text)
//   .png .jpg .jpeg       texture (decoded RGBA8); also loadable as a sprite over the whole picture
//   .wav .ogg .flac .aiff audio clip (decoded through libsndfile)
//   .mat                  material (JSON: shader name, colour, float and texture properties)
//   .abmanifest-record    never on disk: the manifest record inside "ABManifest.abmanifest"
//
// All asset objects are engine objects owned by whoever loaded them (a bundle, see AssetBundle.h)
// and destroyed through Object::DestroyImmediate. Main thread only, as every engine object.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/core/Object.h"
#include "platform/core/ScriptableObject.h"
#include "platform/image/Image.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace crisp::platform {

class Type;

enum class AssetKind { Unknown, Template, Settings, Scene, Text, Texture, Audio, Material, Manifest };

// The kind of an asset path by its extension (case-insensitive); Unknown for anything else.
AssetKind KindOfPath(std::string_view path);
// "template", "texture", ... for messages.
const char* AssetKindName(AssetKind kind);
// The fixed extension of object templates.
inline constexpr std::string_view TemplateExtension = ".prefab";
inline constexpr std::string_view SceneExtension = ".scene";

// A rectangle of a texture, in pixels (origin bottom-left as the texture is drawn).
class Sprite final : public Object {
 public:
  Sprite() = default;
  Sprite(Texture2D* texture, Rect rect, std::string name) : Object(std::move(name)), texture_(texture), rect_(rect) {}
  Texture2D* texture() const { return texture_; }
  Rect rect() const { return rect_; }
  // The rectangle as fractions of the texture (0 to 1).
  Rect textureRect() const;

 private:
  Texture2D* texture_ = nullptr;  // owned by the same bundle, which outlives the sprite
  Rect rect_;
};

// Decoded sound: interleaved float samples.
class AudioClip final : public Object {
 public:
  AudioClip() = default;
  AudioClip(std::vector<float> samples, int channels, int frequency, std::string name)
      : Object(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::int64_t samples() const { return channels_ > 0 ? std::int64_t(samples_.size()) / channels_ : 0; }
  float length() const { return frequency_ > 0 ? float(double(samples()) / frequency_) : 0.0f; }
  const std::vector<float>& data() const { return samples_; }

 private:
  std::vector<float> samples_;
  int channels_ = 0;
  int frequency_ = 0;
};

// A scene document kept as text until the scene is loaded by name.
class SceneAsset final : public Object {
 public:
  SceneAsset() = default;
  SceneAsset(std::string document, std::string name) : Object(std::move(name)), document_(std::move(document)) {}
  const std::string& document() const { return document_; }

 private:
  std::string document_;
};

// One bundle of the manifest with every bundle it needs, transitively, each once.
struct BundleManifestEntry {
  std::string name;
  std::vector<std::string> dependencies;
};

// The manifest record of "ABManifest.abmanifest" (registered, so it can be cloned).
class AssetBundleManifest final : public ScriptableObject {
 public:
  AssetBundleManifest() = default;
  std::vector<BundleManifestEntry> entries;

  std::vector<std::string> GetAllAssetBundles() const;
  // Empty for a bundle the manifest does not list.
  std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
};

// The fixed entry name of the manifest record inside the manifest bundle.
inline constexpr std::string_view ManifestAssetName = "AssetBundleManifest";

// Registers the asset kinds with the type registry; harmless to call again.
void RegisterAssetTypes();

}  // namespace crisp::platform

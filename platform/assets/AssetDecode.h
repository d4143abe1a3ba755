// Turning a bundle entry's bytes into an asset object, in two halves so that the costly part can
// run on a worker thread:
//   PrepareAsset   any thread: decodes pictures and sounds, parses documents; refuses what does not
//                  decode (with the reason) and bounds every size taken from the bytes;
//   MaterializeAsset  main thread: makes the engine object of the requested type from the
//                  prepared form (templates and settings assets are built here through the type
//                  registry).
// The content tool runs PrepareAsset over every file it packs, so a bundle it wrote decodes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetKinds.h"

namespace crisp::platform {

class Object;
class Type;

// Longest sound we decode, in samples over all channels (about six minutes of 48 kHz stereo).
inline constexpr std::int64_t MaxAudioSamples = 1LL << 25;

struct PreparedAsset {
  AssetKind kind = AssetKind::Unknown;
  std::string name;           // file name without extension: the asset's own name
  std::string bytes;          // text, and the original bytes of documents
  nlohmann::json document;    // templates, settings, materials, scenes, the manifest
  Image image;                // textures
  std::vector<float> samples; // audio, interleaved
  int channels = 0;
  int frequency = 0;
};

// The prepared asset, or nothing with the reason in `error`.
std::optional<PreparedAsset> PrepareAsset(std::string_view path, std::string bytes, std::string* error);

// The asset object for `type` (null: the kind's own type). Null with the reason in `error` when the
// kind cannot be read as that type or a document does not build. The object is owned by the
// engine (Adopt or a template root); the caller keeps track of it. `companions` receives objects
// made along the way that belong with the result (the texture under a sprite).
Object* MaterializeAsset(PreparedAsset& prepared, const Type* type, std::string* error,
                         std::vector<Object*>* companions = nullptr);

// Whether an object of `kind` can be handed out as `type` (null: any).
bool KindServesType(AssetKind kind, const Type* type);

// The manifest record from its JSON form; false with the reason on a malformed document.
bool ReadManifest(const nlohmann::json& document, std::vector<BundleManifestEntry>& entries, std::string* error);
nlohmann::ordered_json WriteManifest(const std::vector<BundleManifestEntry>& entries);

}  // namespace crisp::platform

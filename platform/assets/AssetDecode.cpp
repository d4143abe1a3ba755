/*
 * Turns the raw bytes of a bundle entry into an engine object in two steps. PrepareAsset picks the
 * kind from the path and decodes or parses the bytes into a PreparedAsset, without making an
 * engine object. MaterializeAsset checks the requested type with KindServesType and builds the
 * object from that record. Some kinds have their content moved out of the record on the way, so a
 * record is good for one MaterializeAsset call. ReadManifest runs in both steps, first as a check
 * and then to fill the object.
 */
#include "platform/assets/AssetDecode.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "platform/assets/ObjectDocument.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Only the last dot is cut, so "UI/Icon.v2.png" gives "Icon.v2". A name that starts with its only
// dot, such as ".txt", is kept whole rather than becoming empty.
std::string FileStem(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

// libsndfile reads from memory through these.
struct MemoryFile {
  const std::string* bytes;
  sf_count_t position = 0;
};

sf_count_t MemLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes->size()); }
// The result is clamped to 0..size, which MemRead relies on for its pointer arithmetic. With 100
// bytes and position 90, a SEEK_CUR of 50 lands on 100.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = sf_count_t(f->bytes->size());
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : size;
  // Offsets come from the file's own headers: a forged one must not overflow the sum.
  sf_count_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
  f->position = std::clamp<sf_count_t>(target, 0, size);
  return f->position;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  // Near the end the read is cut short: 10 bytes left and 4096 asked gives 10, and at the end it
  // gives 0.
  const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(f->bytes->size()) - f->position, 0, count);
  std::memcpy(out, f->bytes->data() + f->position, size_t(n));
  f->position += n;
  return n;
}
// The sound is opened with SFM_READ, so this only fills the write slot of SF_VIRTUAL_IO.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

bool DecodeAudio(PreparedAsset& asset, std::string* error) {
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  // libsndfile keeps a pointer to this cursor, so it must live until sf_close, as must the bytes
  // it points to.
  MemoryFile file{&asset.bytes};
  // libsndfile expects a zeroed format field when opening for reading, hence the empty braces.
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sound) {
    SetError(error, std::string("the sound does not decode (") + sf_strerror(nullptr) + ")");
    return false;
  }
  // Checked before the chunk buffer is sized from the channel count, which bounds that buffer to
  // 4096 * 8 = 32768 floats.
  if (info.channels <= 0 || info.channels > 8 || info.samplerate <= 0 || info.samplerate > 384000) {
    sf_close(sound);
    SetError(error, "the sound has " + std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) + " Hz");
    return false;
  }
  // The header's frame count is only a hint: read in chunks, never past the limit.
  std::vector<float> samples;
  std::vector<float> chunk(size_t(4096) * size_t(info.channels));
  for (;;) {
    const sf_count_t frames = sf_readf_float(sound, chunk.data(), 4096);
    if (frames <= 0) break;
    // Tested before the samples are appended, so the vector never grows past the limit. The limit
    // counts samples over all channels: a full stereo chunk adds 8192, and exactly MaxAudioSamples
    // is still accepted.
    if (std::int64_t(samples.size()) + frames * info.channels > MaxAudioSamples) {
      sf_close(sound);
      SetError(error, "the sound is longer than " + std::to_string(MaxAudioSamples) + " samples");
      return false;
    }
    // A read may return fewer than 4096 frames, so only the part of the chunk it filled is copied;
    // the rest holds older samples.
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
  }
  // The loop ends the same way at the end of the sound and on a decoding error; this tells them
  // apart. It has to be asked before sf_close, which frees the handle.
  const int failure = sf_error(sound);
  sf_close(sound);
  if (failure != SF_ERR_NO_ERROR) {
    SetError(error, std::string("the sound is corrupt (") + sf_error_number(failure) + ")");
    return false;
  }
  // The record is filled only after the whole sound has decoded, so a failure leaves its audio
  // fields at their defaults.
  asset.samples = std::move(samples);
  asset.channels = info.channels;
  asset.frequency = info.samplerate;
  return true;
}

bool ParseDocument(PreparedAsset& asset, std::string* error) {
  // The false argument turns exceptions off: malformed text comes back as a discarded value, which
  // is tested next.
  asset.document = nlohmann::json::parse(asset.bytes, nullptr, false);
  if (asset.document.is_discarded()) {
    SetError(error, "not valid JSON");
    return false;
  }
  if (!asset.document.is_object()) {
    SetError(error, "the document is not a JSON object");
    return false;
  }
  // The kind's basic shape is checked here so that a bad document is refused before the main
  // thread sees it. Templates and materials need only be objects at this point; their content is
  // judged when they are built.
  if (asset.kind == AssetKind::Settings && !ObjectDocument::IsSettingsAsset(asset.document)) {
    SetError(error, "a settings asset names its \"$type\"");
    return false;
  }
  // contains() comes first because operator[] on a non-const object would insert a null "roots"
  // when the key is missing.
  if (asset.kind == AssetKind::Scene && !(asset.document.contains("roots") && asset.document["roots"].is_array())) {
    SetError(error, "a scene document is an object with a \"roots\" array");
    return false;
  }
  return true;
}

// True when an object of `type` can be used where `base` is asked for; a null on either side gives
// false.
bool IsA(const Type* type, const Type* base) { return type && base && base->IsAssignableFrom(*type); }

template <class T>
const Type* TypeOf() {
  return TypeRegistry::Instance().Find<T>();
}

// A malformed "color" fails the whole material, while a shader, float or texture of the wrong JSON
// type is skipped. Until Adopt at the end the unique_ptr owns the material, so the early returns
// free it.
Object* MakeMaterial(PreparedAsset& p, std::string* error) {
  auto material = std::make_unique<Material>();
  material->SetName(p.name);
  const auto& d = p.document;
  if (auto it = d.find("shader"); it != d.end() && it->is_string()) material->shaderName = it->get<std::string>();
  if (auto it = d.find("color"); it != d.end()) {
    if (!it->is_array() || it->size() != 4) {
      SetError(error, "\"color\" is not an array of four numbers");
      return nullptr;
    }
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
      if (!(*it)[i].is_number()) {
        SetError(error, "\"color\" is not an array of four numbers");
        return nullptr;
      }
      c[i] = (*it)[i].get<float>();
    }
    material->color = {c[0], c[1], c[2], c[3]};
  }
  if (auto it = d.find("floats"); it != d.end() && it->is_object())
    for (auto f = it->begin(); f != it->end(); ++f)
      if (f->is_number()) material->SetFloat(f.key(), f->get<float>());
  if (auto it = d.find("textures"); it != d.end() && it->is_object())
    for (auto t = it->begin(); t != it->end(); ++t)
      if (t->is_string()) material->texturePaths[t.key()] = t->get<std::string>();
  // A shader the pipeline knows is bound now; others (UI shaders) are named for their drawer.
  if (Shader* shader = Shader::Find(material->shaderName)) material->SetShader(shader);
  // Set even when the document has no "color", so the property matches the material's `color`
  // field in that case too.
  material->SetColor(ShaderIds::PropertyToID("_BaseColor"), material->color);
  return Object::Adopt(std::move(material));
}

}  // namespace

// Only the part after the last slash is searched for a dot, so "Assets/v1.2/readme" is Unknown and
// does not take its extension from the folder.
AssetKind KindOfPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return AssetKind::Unknown;
  std::string ext(file.substr(dot));
  // Folds ASCII letters only, independent of locale: ".PNG" matches ".png". The table entries must
  // therefore be lower case.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  struct Row {
    const char* ext;
    AssetKind kind;
  };
  static const Row rows[] = {
      {".prefab", AssetKind::Template}, {".asset", AssetKind::Settings}, {".scene", AssetKind::Scene},
      {".txt", AssetKind::Text},        {".bytes", AssetKind::Text},     {".json", AssetKind::Text},
      {".csv", AssetKind::Text},        {".xml", AssetKind::Text},       {".lua", AssetKind::Text},
      {".png", AssetKind::Texture},     {".jpg", AssetKind::Texture},    {".jpeg", AssetKind::Texture},
      {".wav", AssetKind::Audio},       {".ogg", AssetKind::Audio},      {".flac", AssetKind::Audio},
      {".aiff", AssetKind::Audio},      {".mat", AssetKind::Material},
  };
  for (const Row& row : rows)
    if (ext == row.ext) return row.kind;
  return AssetKind::Unknown;
}

// The names are written to fit the message "a texture is not a ..." that MaterializeAsset
// composes.
const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template: return "object template";
    case AssetKind::Settings: return "settings asset";
    case AssetKind::Scene: return "scene";
    case AssetKind::Text: return "text asset";
    case AssetKind::Texture: return "texture";
    case AssetKind::Audio: return "audio clip";
    case AssetKind::Material: return "material";
    case AssetKind::Manifest: return "bundle manifest";
    case AssetKind::Unknown: break;
  }
  return "unknown";
}

std::optional<PreparedAsset> PrepareAsset(std::string_view path, std::string bytes, std::string* error) {
  PreparedAsset asset;
  // The manifest is recognised by its exact entry name, before the extension is looked at: that
  // name has no dot, so KindOfPath would call it Unknown.
  asset.kind = path == ManifestAssetName ? AssetKind::Manifest : KindOfPath(path);
  asset.name = FileStem(path);
  asset.bytes = std::move(bytes);
  switch (asset.kind) {
    case AssetKind::Unknown:
      SetError(error, "unknown extension");
      return std::nullopt;
    case AssetKind::Text:
      return asset;
    case AssetKind::Texture: {
      const auto* data = reinterpret_cast<const std::uint8_t*>(asset.bytes.data());
      std::string why;
      auto image = DecodeImage({data, asset.bytes.size()}, &why);
      if (!image) {
        SetError(error, "the picture does not decode (" + why + ")");
        return std::nullopt;
      }
      asset.image = std::move(*image);
      // The encoded bytes are no longer needed once the pixels exist. clear() alone keeps the
      // capacity, so shrink_to_fit asks for the memory back.
      asset.bytes.clear();
      asset.bytes.shrink_to_fit();
      return asset;
    }
    case AssetKind::Audio:
      if (!DecodeAudio(asset, error)) return std::nullopt;
      asset.bytes.clear();
      asset.bytes.shrink_to_fit();
      return asset;
    case AssetKind::Manifest: {
      asset.document = nlohmann::json::parse(asset.bytes, nullptr, false);
      // These entries are thrown away; reading them only proves the manifest well formed.
      // MaterializeAsset reads them again from the document.
      std::vector<BundleManifestEntry> entries;
      if (asset.document.is_discarded()) {
        SetError(error, "the manifest is not valid JSON");
        return std::nullopt;
      }
      if (!ReadManifest(asset.document, entries, error)) return std::nullopt;
      return asset;
    }
    case AssetKind::Template:
    case AssetKind::Settings:
    case AssetKind::Scene:
    case AssetKind::Material:
      if (!ParseDocument(asset, error)) return std::nullopt;
      return asset;
  }
  return std::nullopt;
}

// For most kinds the class that will be built must be usable as `type`. Settings go the other way
// round: the concrete class is named inside the document, so any type derived from
// ScriptableObject passes here and MaterializeAsset checks the built object.
bool KindServesType(AssetKind kind, const Type* type) {
  if (!type) return true;
  const Type* object = TypeOf<Object>();
  // This comes before the switch, so a request for plain Object passes even for Unknown;
  // MaterializeAsset then fails at its end.
  if (type == object) return true;
  switch (kind) {
    case AssetKind::Template: return IsA(TypeOf<GameObject>(), type);
    case AssetKind::Settings: return IsA(type, TypeOf<ScriptableObject>()) || type == TypeOf<ScriptableObject>();
    case AssetKind::Scene: return IsA(TypeOf<SceneAsset>(), type);
    case AssetKind::Text: return IsA(TypeOf<TextAsset>(), type);
    case AssetKind::Texture: return IsA(TypeOf<Texture2D>(), type) || IsA(TypeOf<Sprite>(), type);
    case AssetKind::Audio: return IsA(TypeOf<AudioClip>(), type);
    case AssetKind::Material: return IsA(TypeOf<Material>(), type);
    case AssetKind::Manifest: return IsA(TypeOf<AssetBundleManifest>(), type);
    case AssetKind::Unknown: break;
  }
  return false;
}

Object* MaterializeAsset(PreparedAsset& p, const Type* type, std::string* error, std::vector<Object*>* companions) {
  if (!KindServesType(p.kind, type)) {
    SetError(error, std::string("a ") + AssetKindName(p.kind) + " is not a " + (type ? type->Name() : "?"));
    return nullptr;
  }
  switch (p.kind) {
    case AssetKind::Text:
      return Object::Adopt(std::make_unique<TextAsset>(std::move(p.bytes), p.name));
    case AssetKind::Texture: {
      const int w = p.image.width, h = p.image.height;
      auto* texture = Object::Adopt(std::make_unique<Texture2D>(p.image, p.name));
      // A sprite is made only when the type accepts a sprite but not a texture. A null type or
      // plain Object therefore gets the texture. A 64 by 32 picture asked for as Sprite gives the
      // rectangle (0, 0, 64, 32).
      if (type && IsA(TypeOf<Sprite>(), type) && !IsA(TypeOf<Texture2D>(), type)) {
        // The sprite holds just a plain pointer to its texture, so the caller needs the texture
        // too in order to track and destroy it.
        if (companions) companions->push_back(texture);
        return Object::Adopt(std::make_unique<Sprite>(texture, Rect(0, 0, float(w), float(h)), p.name));
      }
      return texture;
    }
    case AssetKind::Audio:
      return Object::Adopt(std::make_unique<AudioClip>(std::move(p.samples), p.channels, p.frequency, p.name));
    case AssetKind::Material:
      return MakeMaterial(p, error);
    case AssetKind::Scene:
      return Object::Adopt(std::make_unique<SceneAsset>(std::move(p.bytes), p.name));
    case AssetKind::Manifest: {
      auto manifest = std::make_unique<AssetBundleManifest>();
      manifest->SetName(std::string(ManifestAssetName));
      if (!ReadManifest(p.document, manifest->entries, error)) return nullptr;
      return Object::Adopt(std::move(manifest));
    }
    case AssetKind::Template: {
      // This general reason stands if the reader returns null without writing its own.
      std::string why = "the template does not build";
      GameObject* root = ObjectDocument::ReadTemplate(p.document, &why);
      if (!root) SetError(error, why);
      return root;
    }
    case AssetKind::Settings: {
      std::string why = "the settings asset does not build";
      Object* settings = ObjectDocument::ReadSettingsAsset(p.document, &why);
      if (!settings) {
        SetError(error, why);
        return nullptr;
      }
      // The real class is known only now that the object is built. On a mismatch it is destroyed
      // at once, because the caller receives null and could not track it.
      const ObjectRef ref(settings);
      if (type && !(ref.type && ref.type->IsSameOrSubclassOf(*type))) {
        Object::DestroyImmediate(settings);
        SetError(error, "the settings asset is not a " + type->Name());
        return nullptr;
      }
      return settings;
    }
    case AssetKind::Unknown: break;
  }
  SetError(error, "unknown extension");
  return nullptr;
}

// All or nothing: old content is cleared first, and a bad row empties the list again, so false
// never leaves a partial manifest.
bool ReadManifest(const nlohmann::json& document, std::vector<BundleManifestEntry>& entries, std::string* error) {
  entries.clear();
  auto bundles = document.is_object() ? document.find("bundles") : document.end();
  if (!document.is_object() || bundles == document.end() || !bundles->is_array()) {
    SetError(error, "the manifest is not an object with a \"bundles\" array");
    return false;
  }
  for (const auto& row : *bundles) {
    auto name = row.is_object() ? row.find("name") : row.end();
    if (!row.is_object() || name == row.end() || !name->is_string()) {
      SetError(error, "a manifest entry has no \"name\" text");
      entries.clear();
      return false;
    }
    BundleManifestEntry entry;
    entry.name = name->get<std::string>();
    // The key is optional; a row without it has no dependencies. A key that is present but not an
    // array is an error.
    if (auto deps = row.find("dependencies"); deps != row.end()) {
      if (!deps->is_array()) {
        SetError(error, "the dependencies of \"" + entry.name + "\" are not an array");
        entries.clear();
        return false;
      }
      // For the bundle "ui", ["core", "ui", "core"] becomes ["core"], in order of first
      // appearance. Nothing is expanded here, so indirect dependencies must already be listed in
      // the document.
      for (const auto& d : *deps) {
        if (!d.is_string()) {
          SetError(error, "a dependency of \"" + entry.name + "\" is not a text");
          entries.clear();
          return false;
        }
        std::string dep = d.get<std::string>();
        // Each once, never the bundle itself.
        if (dep != entry.name && std::find(entry.dependencies.begin(), entry.dependencies.end(), dep) == entry.dependencies.end())
          entry.dependencies.push_back(std::move(dep));
      }
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

// The ordered JSON type keeps "name" before "dependencies" in the output, and rows follow the
// order of `entries`. An entry without dependencies gets an empty array, which ReadManifest
// accepts.
nlohmann::ordered_json WriteManifest(const std::vector<BundleManifestEntry>& entries) {
  nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
  for (const auto& entry : entries) bundles.push_back({{"name", entry.name}, {"dependencies", entry.dependencies}});
  return {{"bundles", std::move(bundles)}};
}

}  // namespace crisp::platform

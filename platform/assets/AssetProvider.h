// The seam through which assets are found by path. Packaged resources are one provider; the
// asset-bundle system adds its own. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace crisp::platform {

class Object;
class Type;

class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  // The asset at `path`, loaded if need be and owned by the provider (or the engine); null when
  // this provider does not have it. With `type`, only an asset of that type (or derived) counts.
  virtual Object* Load(std::string_view path, const Type* type) = 0;
  // The path this provider loaded `asset` from; empty when it is not one of its assets.
  virtual std::string PathOf(const Object* asset) const = 0;
};

// The providers of the process, asked newest first.
class AssetDatabase {
 public:
  AssetDatabase() = delete;

  static void AddProvider(std::shared_ptr<AssetProvider> provider);
  static void RemoveProvider(const std::shared_ptr<AssetProvider>& provider);
  // The first provider's answer; null (nothing logged) when none has the asset.
  static Object* Load(std::string_view path, const Type* type = nullptr);
  static std::string PathOf(const Object* asset);
};

}  // namespace crisp::platform

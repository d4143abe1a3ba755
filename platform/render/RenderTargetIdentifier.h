// Names a texture for a command: the camera's own target, a temporary render texture by property
// id, or a texture object.
#pragma once

#include <cstdint>

namespace crisp::platform {

class Texture;

struct RenderTargetIdentifier {
  enum class Kind : std::uint8_t { None, CameraTarget, Temporary, Texture };
  Kind kind = Kind::None;
  int id = 0;                      // Temporary: the property id
  const Texture* texture = nullptr;  // Texture

  constexpr RenderTargetIdentifier() = default;
  constexpr RenderTargetIdentifier(int propertyId) : kind(Kind::Temporary), id(propertyId) {}  // NOLINT
  constexpr RenderTargetIdentifier(const Texture* t) : kind(Kind::Texture), texture(t) {}     // NOLINT
  static constexpr RenderTargetIdentifier CameraTarget() {
    RenderTargetIdentifier r;
    r.kind = Kind::CameraTarget;
    return r;
  }
  bool operator==(const RenderTargetIdentifier&) const = default;
};

}  // namespace crisp::platform

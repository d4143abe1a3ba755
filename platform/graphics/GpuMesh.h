// A mesh on the graphics device: one interleaved vertex buffer described by a VertexLayout and an
// optional index buffer of 16- or 32-bit indices, drawn as triangles or lines.
//
// Attribute locations are fixed, so any shader that names its inputs as below fits any mesh:
//   0 a_position (vec3)  1 a_color (vec4, from 4 normalised bytes)  2 a_normal (vec3)
//   3 a_tangent (vec4)   4..7 a_uv0..a_uv3 (vec2 or vec4, as the layout says)
// A shader input the mesh lacks reads the attribute's constant value (0, 0, 0, 1).
//
// Main thread only; the GraphicsDevice must outlive it. Buffers grow on upload and are reused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace crisp::platform {

enum class VertexAttribute : std::uint8_t { Position, Color, Normal, Tangent, UV0, UV1, UV2, UV3 };
inline constexpr int kVertexAttributeCount = 8;
inline constexpr int kMaxUVChannels = 4;

enum class IndexFormat : std::uint8_t { UInt16, UInt32 };
enum class Topology : std::uint8_t { Triangles, Lines };

// Which attributes a vertex has, in the fixed order above; offsets follow from it.
class VertexLayout {
 public:
  constexpr VertexLayout() = default;
  // Position (float3) is always present.
  static VertexLayout PositionOnly() { return {}; }
  // Position, colour, uv0 (float2): what UI and sprites use.
  static VertexLayout PositionColorUV() { return VertexLayout().With(VertexAttribute::Color).WithUV(0, 2); }

  VertexLayout With(VertexAttribute attribute) const;
  // uv channel 0..3 with 2 or 4 float components.
  VertexLayout WithUV(int channel, int components) const;

  bool Has(VertexAttribute a) const { return components_[static_cast<int>(a)] != 0; }
  int Components(VertexAttribute a) const { return components_[static_cast<int>(a)]; }
  // Byte offset of an attribute inside a vertex (meaningless when absent).
  int Offset(VertexAttribute a) const;
  int stride() const;
  bool operator==(const VertexLayout&) const = default;

 private:
  std::array<std::uint8_t, kVertexAttributeCount> components_{3, 0, 0, 0, 0, 0, 0, 0};
};

class GpuMesh {
 public:
  explicit GpuMesh(std::string name, VertexLayout layout = VertexLayout::PositionColorUV(),
                   Topology topology = Topology::Triangles);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // `bytes` holds whole vertices of this layout (size a multiple of the stride).
  void SetVertices(std::span<const std::byte> bytes);
  template <class Vertex>
  void SetVertices(std::span<const Vertex> vertices) {
    SetVertices(std::as_bytes(vertices));
  }
  void SetIndices(std::span<const std::uint16_t> indices);
  void SetIndices(std::span<const std::uint32_t> indices);
  // Drops the index buffer: draws then take vertices in order.
  void ClearIndices() { indexCount_ = 0; }

  const std::string& name() const { return name_; }
  const VertexLayout& layout() const { return layout_; }
  Topology topology() const { return topology_; }
  int vertexCount() const { return vertexCount_; }
  int indexCount() const { return indexCount_; }
  bool indexed() const { return indexCount_ > 0; }
  IndexFormat indexFormat() const { return indexFormat_; }
  std::uint32_t vertexArray() const { return vertexArray_; }

 private:
  void Upload(std::uint32_t target, std::uint32_t buffer, std::size_t& capacity, const void* data, std::size_t size);
  std::string name_;
  VertexLayout layout_;
  Topology topology_;
  std::uint32_t vertexArray_ = 0;
  std::uint32_t vertexBuffer_ = 0;
  std::uint32_t indexBuffer_ = 0;
  std::size_t vertexCapacity_ = 0;
  std::size_t indexCapacity_ = 0;
  int vertexCount_ = 0;
  int indexCount_ = 0;
  IndexFormat indexFormat_ = IndexFormat::UInt16;
};

}  // namespace crisp::platform

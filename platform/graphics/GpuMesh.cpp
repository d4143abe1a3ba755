/*
 * Describes interleaved vertices by component counts and keeps them, with their indices, in GL
 * buffers. VertexLayout derives byte offsets and the stride from the counts, and the GpuMesh
 * constructor records them once in a vertex array. Later uploads only refill the buffers, all
 * through Upload, and the vertex and index counts are updated after it.
 */
#include "platform/graphics/GpuMesh.h"

#include "platform/core/Contract.h"
#include "platform/graphics/GlCheck.h"
#include "platform/graphics/GraphicsDevice.h"

namespace crisp::platform {

namespace {

int AttributeBytes(int index, int components) {
  // Colour is four normalised bytes; everything else is float.
  if (index == static_cast<int>(VertexAttribute::Color)) return components ? 4 : 0;
  // An absent attribute has 0 components and so takes 0 bytes, which lets the sums below run over
  // every slot.
  return components * 4;
}

}  // namespace

VertexLayout VertexLayout::With(VertexAttribute attribute) const {
  VertexLayout copy = *this;
  switch (attribute) {
    case VertexAttribute::Position: copy.components_[0] = 3; break;
    case VertexAttribute::Color: copy.components_[1] = 4; break;
    case VertexAttribute::Normal: copy.components_[2] = 3; break;
    case VertexAttribute::Tangent: copy.components_[3] = 4; break;
    // The uv channels land here with 2 components, replacing any earlier count; WithUV is the way
    // to get 4.
    default: copy.components_[static_cast<int>(attribute)] = 2; break;
  }
  return copy;
}

VertexLayout VertexLayout::WithUV(int channel, int components) const {
  Expect(channel >= 0 && channel < kMaxUVChannels, "uv channel must be 0 to 3");
  Expect(components == 2 || components == 4, "uv channels have 2 or 4 components");
  VertexLayout copy = *this;
  // Channel 2, for example, goes to slot 4 + 2 = 6.
  copy.components_[static_cast<std::size_t>(static_cast<int>(VertexAttribute::UV0) + channel)] =
      static_cast<std::uint8_t>(components);
  return copy;
}

// Sums the sizes of the slots before `a`. For position, colour and uv0 the offsets are 0, 12 and
// 16.
int VertexLayout::Offset(VertexAttribute a) const {
  int offset = 0;
  for (int i = 0; i < static_cast<int>(a); ++i) offset += AttributeBytes(i, components_[static_cast<std::size_t>(i)]);
  return offset;
}

// Position, colour and a two-component uv0 give 12 + 4 + 8 = 24. Position cannot be removed, so
// the stride is at least 12 and SetVertices can divide by it.
int VertexLayout::stride() const {
  int total = 0;
  for (int i = 0; i < kVertexAttributeCount; ++i) total += AttributeBytes(i, components_[static_cast<std::size_t>(i)]);
  return total;
}

GpuMesh::GpuMesh(std::string name, VertexLayout layout, Topology topology)
    : name_(std::move(name)), layout_(layout), topology_(topology) {
  GraphicsDevice::Current().RequireOwnerThread("GpuMesh");
  GL_CHECK(glGenVertexArrays(1, &vertexArray_));
  GL_CHECK(glGenBuffers(1, &vertexBuffer_));
  GL_CHECK(glGenBuffers(1, &indexBuffer_));
  // Bound first, because the index buffer binding and the attribute pointers set below are stored
  // in the bound vertex array.
  GL_CHECK(glBindVertexArray(vertexArray_));
  GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_));
  GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_));
  const int stride = layout_.stride();
  for (int i = 0; i < kVertexAttributeCount; ++i) {
    const auto attribute = static_cast<VertexAttribute>(i);
    if (!layout_.Has(attribute)) continue;
    // With a vertex buffer bound, GL reads this pointer argument as a byte offset into that
    // buffer.
    const auto offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(layout_.Offset(attribute)));
    GL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(i)));
    // GL_TRUE makes GL scale the bytes to 0..1, so 255 reaches the shader as 1.0.
    if (attribute == VertexAttribute::Color)
      GL_CHECK(glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset));
    else
      GL_CHECK(glVertexAttribPointer(static_cast<GLuint>(i), layout_.Components(attribute), GL_FLOAT, GL_FALSE, stride,
                                     offset));
  }
  // Unbinds so that later index buffer bindings do not change this mesh's state.
  GL_CHECK(glBindVertexArray(0));
}

GpuMesh::~GpuMesh() {
  // GL calls need a live context, so nothing is deleted once the device is gone.
  if (!GraphicsDevice::Exists()) return;
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

// `capacity` is the caller's byte count for this one buffer and is updated when the storage grows;
// it never shrinks.
void GpuMesh::Upload(std::uint32_t target, std::uint32_t buffer, std::size_t& capacity, const void* data,
                     std::size_t size) {
  GraphicsDevice::Current().RequireOwnerThread("GpuMesh upload");
  // The element buffer binding is vertex-array state: bind ours so the upload lands in this mesh.
  GL_CHECK(glBindVertexArray(vertexArray_));
  GL_CHECK(glBindBuffer(target, buffer));
  if (size > capacity) {
    // Grow with headroom so a mesh rebuilt every frame settles on one allocation.
    capacity = size + size / 2;
    // Null data only reserves storage; the bytes follow below. The buffer keeps its name, so the
    // vertex array's pointers stay valid. A 1000-byte upload reserves 1500, and later ones up to
    // 1500 reuse it.
    GL_CHECK(glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW));
  }
  if (size) GL_CHECK(glBufferSubData(target, 0, static_cast<GLsizeiptr>(size), data));
  GL_CHECK(glBindVertexArray(0));
}

void GpuMesh::SetVertices(std::span<const std::byte> bytes) {
  const auto stride = static_cast<std::size_t>(layout_.stride());
  // Checked before anything is uploaded: with a stride of 24, 48 bytes are two vertices and 50 do
  // not fit.
  Expect(bytes.size() % stride == 0, "vertex bytes must hold whole vertices of the mesh layout");
  Upload(GL_ARRAY_BUFFER, vertexBuffer_, vertexCapacity_, bytes.data(), bytes.size());
  vertexCount_ = static_cast<int>(bytes.size() / stride);
}

// Both index widths share one buffer, and its capacity is in bytes, so the format must be set
// along with the count. 600 indices take 1200 bytes here and 2400 in the 32-bit overload.
void GpuMesh::SetIndices(std::span<const std::uint16_t> indices) {
  Upload(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexCapacity_, indices.data(), indices.size_bytes());
  indexFormat_ = IndexFormat::UInt16;
  indexCount_ = static_cast<int>(indices.size());
}

void GpuMesh::SetIndices(std::span<const std::uint32_t> indices) {
  Upload(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexCapacity_, indices.data(), indices.size_bytes());
  indexFormat_ = IndexFormat::UInt32;
  indexCount_ = static_cast<int>(indices.size());
}

}  // namespace crisp::platform

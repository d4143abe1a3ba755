// The built-in shaders of particles and trails.
//
// Their meshes carry per-vertex data in the standard streams: the position is the point (a
// particle's centre, or a trail corner), the normal stream holds the colour's red, green and blue,
// uv.x = corner x (±1) × (1 + alpha) and uv.y = corner y (±1) × half the quad's size. The vertex
// shader spreads each particle's corners in view space, so quads face every camera that draws
// them. A "_ClipRect" (min x, min y, max x, max y in world space, from the renderer's property
// set) cuts fragments outside it; an empty rectangle clips nothing.
#pragma once

namespace crisp::platform {

class Material;
class Shader;

// "Particles/Unlit": soft round particles, alpha blended, transparent queue.
Shader* ParticleShader();
// "Particles/Trail": solid ribbons, alpha blended, transparent queue.
Shader* TrailShader();
// One shared material of each, for renderers without a material of their own (process lifetime).
Material* DefaultParticleMaterial();
Material* DefaultTrailMaterial();

}  // namespace crisp::platform

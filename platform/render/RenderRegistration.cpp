/*
 * Describes the rendering components and assets to the type registry and adds an asset provider
 * that turns shader paths into shaders and back. Registration does its work once per process, and
 * later calls return at once. Types that others build on come earlier: Renderer before its two
 * subclasses, Texture before Texture2D and RenderTexture.
 */
#include "platform/render/RenderRegistration.h"

#include "platform/render/Texture.h"

#include "platform/assets/AssetProvider.h"
#include "platform/core/CoreTypes.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace crisp::platform {
namespace {

// Documents name shaders as assets: {"$asset": "Shaders/Crisp/Lit"}.
class ShaderAssetProvider : public AssetProvider {
 public:
  // For "Shaders/Crisp/Lit" the prefix is cut off and "Crisp/Lit" is the name looked up. A path
  // without the prefix, or with an unknown name, gives null.
  Object* Load(std::string_view path, const Type* type) override {
    constexpr std::string_view prefix = "Shaders/";
    if (!path.starts_with(prefix)) return nullptr;
    Shader* shader = Shader::Find(path.substr(prefix.size()));
    // A null type accepts any shader; otherwise the requested type must be able to hold a Shader.
    // The lookup is dereferenced, so Shader has to be registered before a typed load.
    if (!shader || (type && !type->IsAssignableFrom(*TypeRegistry::Instance().Find<Shader>()))) return nullptr;
    return shader;
  }
  // The reverse of Load. A path is given only if the shader's name leads back to this same object;
  // otherwise the path would load a different shader, so the result is empty.
  std::string PathOf(const Object* asset) const override {
    const auto* shader = dynamic_cast<const Shader*>(asset);
    return shader && Shader::Find(shader->name()) == shader ? "Shaders/" + shader->name() : std::string();
  }
};

}  // namespace

void RegisterRenderTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a nested call returns instead of registering twice.
  registered = true;
  RegisterCoreTypes();
  AssetDatabase::AddProvider(std::make_shared<ShaderAssetProvider>());
  Reflect<Shader>("Shader").Base<Object>();

  // Light has a field of this type, so it is described first.
  Reflect<LightBakingOutput>("LightBakingOutput")
      .Field<&LightBakingOutput::isBaked>("isBaked")
      .Field<&LightBakingOutput::lightmapBakeType>("lightmapBakeType")
      .Field<&LightBakingOutput::mixedLightingMode>("mixedLightingMode")
      .Field<&LightBakingOutput::occlusionMaskChannel>("occlusionMaskChannel");
  Reflect<Camera>("Camera")
      .Base<MonoBehaviour>()
      .Field<&Camera::fieldOfView>("fieldOfView")
      .Field<&Camera::nearClipPlane>("nearClipPlane")
      .Field<&Camera::farClipPlane>("farClipPlane")
      .Field<&Camera::orthographic>("orthographic")
      .Field<&Camera::orthographicSize>("orthographicSize")
      .Field<&Camera::rect>("rect")
      .Field<&Camera::depth>("depth")
      .Field<&Camera::clearFlags>("clearFlags")
      .Field<&Camera::backgroundColor>("backgroundColor")
      .Field<&Camera::cullingMask>("cullingMask")
      .Field<&Camera::allowHDR>("allowHDR")
      .Field<&Camera::allowMSAA>("allowMSAA");
  Reflect<Light>("Light")
      .Base<MonoBehaviour>()
      .Field<&Light::type>("type")
      .Field<&Light::color>("color")
      .Field<&Light::intensity>("intensity")
      .Field<&Light::range>("range")
      .Field<&Light::spotAngle>("spotAngle")
      .Field<&Light::innerSpotAngle>("innerSpotAngle")
      .Field<&Light::shadows>("shadows")
      .Field<&Light::shadowStrength>("shadowStrength")
      .Field<&Light::shadowBias>("shadowBias")
      .Field<&Light::shadowNormalBias>("shadowNormalBias")
      .Field<&Light::shadowNearPlane>("shadowNearPlane")
      .Field<&Light::renderingLayerMask>("renderingLayerMask")
      .Field<&Light::cullingMask>("cullingMask")
      .Field<&Light::bakingOutput>("bakingOutput");
  // Renderer is abstract; it is registered so that both subclasses share these fields through
  // their base. The registry index and property block are runtime state and are not listed.
  Reflect<Renderer>("Renderer")
      .Base<MonoBehaviour>()
      .Field<&Renderer::sharedMaterials>("sharedMaterials")
      .Field<&Renderer::sortingOrder>("sortingOrder")
      .Field<&Renderer::sortingLayerID>("sortingLayerID")
      .Field<&Renderer::renderingLayerMask>("renderingLayerMask")
      .Field<&Renderer::castShadows>("castShadows")
      .Field<&Renderer::receiveShadows>("receiveShadows");
  // Only the primitive's name is a registered field; a `sharedMesh` set from code is not.
  Reflect<MeshRenderer>("MeshRenderer").Base<Renderer>().Field<&MeshRenderer::mesh>("mesh");
  Reflect<Mesh>("Mesh").Base<Object>();
  Reflect<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Base<Renderer>()
      .Field<&SkinnedMeshRenderer::sharedMesh>("sharedMesh")
      .Field<&SkinnedMeshRenderer::bones>("bones");
  Reflect<Texture>("Texture").Base<Object>();
  Reflect<Texture2D>("Texture2D").Base<Texture>();
  Reflect<RenderTexture>("RenderTexture").Base<Texture>();
  // The shader is listed by name, as `shaderName`, not as an object reference.
  Reflect<Material>("Material")
      .Base<ScriptableObject>()
      .Field<&Material::shaderName>("shaderName")
      .Field<&Material::color>("color")
      .Field<&Material::smoothness>("smoothness")
      .Field<&Material::renderQueue>("renderQueue")
      .Field<&Material::keywords>("keywords");
}

}  // namespace crisp::platform

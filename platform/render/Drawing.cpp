/*
 * Interns pass tag names through ShaderIds, and copies a camera's view matrix and position so that
 * sorting settings do not follow later camera moves.
 */
#include "platform/render/Drawing.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderIds.h"

namespace crisp::platform {

ShaderTagId::ShaderTagId(std::string_view name) : id(ShaderIds::PropertyToID(name)) {}
const std::string& ShaderTagId::name() const { return ShaderIds::NameOf(id); }

SortingSettings::SortingSettings(const Camera& camera)
    : worldToCamera(camera.worldToCameraMatrix()), cameraPosition(camera.transform()->position()) {}

}  // namespace crisp::platform

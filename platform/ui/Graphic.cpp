/*
 * Redraws are lazy: changing a colour or enabling the graphic only gives it a new vertices
 * version, and the mesh is rebuilt when mesh() is next called and finds its own version behind. A
 * rebuild runs from OnPopulateMesh through the cross-fade tint to the mesh effects. The canvas
 * lookup is cached in a similar way, against the hierarchy and structure counters.
 */
#include "platform/ui/Graphic.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MeshEffect.h"

namespace crisp::platform::ui {

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

void Graphic::SetCrossFadeColor(Color tint) {
  if (tint == crossFade_) return;
  crossFade_ = tint;
  SetVerticesDirty();
}

Canvas* Graphic::canvas() const {
  // Both counters must match, because reparenting an object and switching a canvas on or off can
  // each change the answer. A null result is cached too.
  if (canvasHierarchy_ == Transform::hierarchyChangeCount() && canvasStructure_ == structureVersion()) return canvas_;
  canvasHierarchy_ = Transform::hierarchyChangeCount();
  canvasStructure_ = structureVersion();
  canvas_ = nullptr;
  for (const Transform* t = transform(); t && !canvas_; t = t->parent()) {
    Canvas* found = t->gameObject()->GetComponent<Canvas>();
    if (found && found->isActiveAndEnabled()) canvas_ = found;
  }
  return canvas_;
}

void Graphic::OnEnable() {
  NoteStructureChange();
  SetVerticesDirty();
}

void Graphic::OnDisable() {
  NoteStructureChange();
  SetVerticesDirty();
}

bool Graphic::Raycast(Vector2) const { return true; }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  vh.AddQuad(r.min(), r.max(), Color32::From(color_), {0, 0}, {1, 1});
}

const VertexHelper& Graphic::mesh() {
  // Meshes are built in the rectangle: a resized rectangle needs a new one.
  const RectTransform* rt = rectTransform();
  const Rect rect = rt ? rt->rect() : Rect{};
  // Goes through SetVerticesDirty so that verticesVersion() moves as well and a renderer comparing
  // it notices the resize.
  if (!(rect == meshRect_) || MeshOutdated()) {
    meshRect_ = rect;
    SetVerticesDirty();
  }
  if (meshVersion_ != verticesVersion_) {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    // The tint goes over whatever OnPopulateMesh wrote, so overrides need not apply it; effects
    // then receive tinted colours.
    if (!(crossFade_ == Color::white()))
      for (UIVertex& v : mesh_.vertices()) v.color = Color32::From(v.color.ToColor() * crossFade_);
    // Effects see the finished mesh in component order.
    // By index, re-reading the count: an effect may add components while it runs.
    GameObject* go = gameObject();
    for (int i = 0; i < go->componentCount(); ++i)
      if (auto* effect = dynamic_cast<BaseMeshEffect*>(go->GetComponentAtIndex(i)); effect && effect->isActiveAndEnabled())
        effect->ModifyMesh(mesh_);
    meshVersion_ = verticesVersion_;
  }
  return mesh_;
}

}  // namespace crisp::platform::ui

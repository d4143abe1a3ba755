// UI mesh effects: components beside a Graphic that change its vertices at every mesh rebuild
// (after the graphic filled them). Shadow and Outline are the stock ones.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UIVertex.h"

namespace crisp::platform::ui {

class Graphic;

class BaseMeshEffect : public UIBehaviour {
 public:
  // Reads and rewrites the vertices (count, positions, colours, the four uv channels).
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  Graphic* graphic() const;

 protected:
  BaseMeshEffect() = default;
  // Any change of the effect rebuilds the graphic's mesh.
  void OnEnable() override { Invalidate(); }
  void OnDisable() override { Invalidate(); }
  void Invalidate() const;
};

// A copy of the mesh drawn below it, moved by `effectDistance` and tinted by `effectColor`.
// The fields are plain values: after changing them call graphic()->SetVerticesDirty().
class Shadow : public BaseMeshEffect {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  void ModifyMesh(VertexHelper& vh) override;

 protected:
  // Prepends a copy of the current vertices [0, count) offset by (x, y), keeping the triangles.
  void AppendShadow(VertexHelper& vh, int count, int indexCount, Vector2 offset) const;
};

// Four shadows, one to each diagonal.
class Outline : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace crisp::platform::ui

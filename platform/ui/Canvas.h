// Canvas: the root of a UI hierarchy. A root canvas in screen space covers the screen: its
// rectangle is the screen size divided by its scale factor (from a CanvasScaler beside it, when
// there is one), so its world space is screen pixels with the origin at the lower-left. Nested
// canvases draw as their own batches; with overrideSorting they take their own sorting order.
//
// Canvases are drawn and hit-tested in sorting order (higher on top). Each canvas batches its
// graphics (CanvasBatcher) at Refresh, which the renderer and the raycaster call.
//
// Main thread only. ActiveCanvases() is valid until a canvas is enabled, disabled or destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UIBehaviour.h"

namespace crisp::platform::ui {

class CanvasBatcher;

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public UIBehaviour {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  // The order this canvas draws and hit-tests at: its own for root and overriding canvases,
  // otherwise its parent canvas's.
  int renderOrder() const;

  // No enabled canvas above it.
  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  // The nearest enabled canvas above (cached until the hierarchy changes).
  Canvas* parentCanvas() const;
  // How many canvases are above it.
  int nesting() const;
  // The raycaster that answers for this canvas: its own or the nearest one above; null if none.
  class GraphicRaycaster* responsibleRaycaster() const;
  // Screen pixels (world space) to the root canvas's space (cached until something moves).
  const Matrix4x4& screenToCanvas() const;
  Canvas* rootCanvas();
  const Canvas* rootCanvas() const;

  // Canvas units to screen pixels; a CanvasScaler on the object sets it at each refresh.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1; }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
  // Distance of a camera-space canvas in front of its camera.
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }

  // Place in the last drawing order computed (SortedForDrawing); higher draws later, on top.
  int drawRank() const { return drawRank_; }
  // Unique per enabling of a canvas: caches keyed by canvas tell a new canvas at an old address.
  std::uint64_t serial() const { return enableSerial_; }

  // Brings the root's placement up to date with the screen and rebuilds or patches the batches.
  void Refresh();
  CanvasBatcher& batcher() { return *batcher_; }

  // Every enabled canvas, in the order they were enabled.
  static const std::vector<Canvas*>& ActiveCanvases();
  // The enabled canvases in drawing order: render order ascending, then parents before nested,
  // then the order they were enabled.
  static void SortedForDrawing(std::vector<Canvas*>& out);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterUITypes();
  void FitToScreen();
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  bool overrideSorting_ = false;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  float referencePixelsPerUnit_ = 100;
  float planeDistance_ = 100;
  std::uint64_t enableSerial_ = 0;
  int drawRank_ = 0;
  std::unique_ptr<CanvasBatcher> batcher_;
  // What the hierarchy says about this canvas, valid while nothing moved or changed.
  struct HierarchyCache {
    std::uint64_t transforms = ~0ull, structure = ~0ull;
    Canvas* parent = nullptr;
    int nesting = 0;
    class GraphicRaycaster* raycaster = nullptr;
    const class CanvasScaler* scaler = nullptr;
    Matrix4x4 screenToCanvas;
  };
  const HierarchyCache& Hierarchy() const;
  mutable HierarchyCache cache_;
  struct RefreshStamp {
    std::uint64_t transforms = ~0ull, structure = ~0ull;
    std::uint32_t vertices = 0;
    int screenWidth = 0, screenHeight = 0;
    float scale = 0;  // what the scaler (or the canvas) asks for: scalers are plain fields
    bool operator==(const RefreshStamp&) const = default;
  };
  RefreshStamp refreshed_;
};

}  // namespace crisp::platform::ui

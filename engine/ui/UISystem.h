#pragma once
// UISystem: lays out the screen canvases, delivers pointer events to their
// elements and fills the draw list the renderer draws over the 3D scene.
//
// Register it with Engine::AddSystem right after the InputSystem (its
// BeginFrame reads the input of the frame) and before the RenderSystem
// (which draws the list this Render filled). Each BeginFrame it raycasts the
// pointer to the topmost element (highest canvas sorting order, then the
// last drawn) whose Graphic is a raycast target, and delivers the events of
// PointerEvents.h. Each Render (frame step 8) it fills drawList() in
// drawing order: canvases by sorting order, then hierarchy order. The list
// keeps its capacity, so a steady frame with unchanged text allocates
// nothing.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace tr {

class Canvas;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  int sortingOrder = 0;
  int drawIndex = 0;  // position in drawing order; higher is on top
};

class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The system registered most recently and still alive, or nullptr.
  [[nodiscard]] static UISystem* Current() noexcept;

  void BeginFrame() override;
  void Render() override;

  // Off: Render leaves the draw list empty (--no-render runs).
  bool buildDrawList = true;
  // Window points the pointer moves from its press point before a drag
  // begins (drawable pixels times Screen::pixelRatio).
  float dragThreshold = 10.0f;

  [[nodiscard]] const CanvasDrawList& drawList() const noexcept { return drawList_; }
  [[nodiscard]] const PointerEventData& pointer() const noexcept { return pointer_; }

  // Every raycast-target element under a screen point, topmost first.
  void RaycastAll(glm::vec2 screenPos, std::vector<RaycastResult>& results);
  // True when an element of `canvas` is hit at the screen point.
  [[nodiscard]] bool IsPointerOverUI(const Canvas& canvas, glm::vec2 screenPos);
  // True when an element of any canvas is hit.
  [[nodiscard]] bool IsPointerOverUI(glm::vec2 screenPos);

  // --- automation ---
  // Centre in screen pixels of the topmost active, enabled Button whose
  // object is named `name`; false when there is none.
  bool FindButton(std::string_view name, glm::vec2& screenCenter);
  // Canvas reference units (origin top left, +y down, as scripts write
  // them) to screen pixels and back, by the scale of the first root canvas
  // with a CanvasScaler (the default reference resolution without one).
  [[nodiscard]] static glm::vec2 CanvasToScreen(glm::vec2 reference);
  [[nodiscard]] static glm::vec2 ScreenToCanvas(glm::vec2 screen);

  // Lays the canvases out now (BeginFrame and Render do it themselves).
  void RebuildLayout();

 private:
  struct Node {
    GameObject* object;
    Graphic* graphic;
    Affine2 toScreen;
    CanvasRect rect;
    PixelRect clip;
    bool clipped;
    bool blocksRaycasts;
    float alpha;
    float canvasScale;
    int canvas;  // index into canvases_
  };
  void Walk(Transform& t, const Affine2& parentToScreen, glm::vec2 parentSize, glm::vec2 parentPivot, PixelRect clip,
            bool clipped, float alpha, bool blocks, float canvasScale, int canvas);
  [[nodiscard]] GameObject* RaycastTop(glm::vec2 p) const;
  [[nodiscard]] bool Hits(const Node& n, glm::vec2 p) const;
  void ProcessPointer(bool locate);
  void MakeContext(const Node& n, CanvasDrawContext& ctx);

  std::vector<Canvas*> canvases_;  // root canvases, by sorting order
  std::vector<Node> nodes_;        // drawing order
  CanvasDrawList drawList_;
  PointerEventData pointer_;
  Ref<GameObject> clickTarget_;
  bool pressActive_ = false;
  bool pressUpSent_ = false;
  bool eligibleForClick_ = false;
  UISystem* previous_ = nullptr;
};

}  // namespace tr

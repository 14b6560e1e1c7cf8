// Screen canvas cost per frame: layout, raycast and draw list of a menu-sized
// screen (about 120 elements, 40 of them texts), and heap allocations in a
// steady frame (expected: 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"


namespace {
using namespace tr;

// Both anchors are set to the same point, so the size delta is the element's full size and the
// position is an offset from that point of the parent. The object must already have a
// RectTransform, because the lookup result is dereferenced unchecked.
RectTransform& Place(GameObject& o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto& rt = *o.GetComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

// Makes 107 objects under one canvas: 24 buttons with an icon and a label each, then a scrolling
// list of 16 rows with a text each, which gives 40 texts.
void BuildScreen() {
  GameObject& root = CreateUIObject("Canvas");
  root.AddComponent<Canvas>();
  root.AddComponent<CanvasScaler>();
  Transform* r = &root.transform();
  for (int i = 0; i < 24; ++i) {
    GameObject& b = CreateUIObject("Button", r);
    // Six columns centred on the top middle, 170 units apart: button 7 is column 1, row 1, so it
    // lands at x = -255, y = -370.
    Place(b, {0.5f, 1.0f}, {-425.0f + (i % 6) * 170.0f, -200.0f - (i / 6) * 170.0f}, {140, 140});
    auto& img = b.AddComponent<Image>();
    img.sprite = Sprite::RoundedRect(30);
    img.type = ImageType::Sliced;
    b.AddComponent<Button>();
    GameObject& icon = CreateUIObject("Icon", &b.transform());
    Place(icon, {0.5f, 0.5f}, {0, 0}, {90, 90});
    // Steps through 17 consecutive shapes from Play, so buttons 17 to 23 repeat the first seven.
    icon.AddComponent<Image>().sprite = Sprite::Icon(static_cast<SpriteShape>(static_cast<int>(SpriteShape::Play) + i % 17));
    GameObject& label = CreateUIObject("Label", &b.transform());
    Place(label, {0.5f, 0.0f}, {0, -20}, {160, 40});
    auto& t = label.AddComponent<Text>("Item " + std::to_string(i));
    t.fontSize = 28;
    t.alignment = TextAnchor::MiddleCenter;
  }
  GameObject& view = CreateUIObject("List", r);
  Place(view, {0.5f, 0.0f}, {0, 400}, {960, 600});
  view.AddComponent<Image>().color = {0, 0, 0, 0.3f};
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = CreateUIObject("Content", &view.transform());
  auto& crt = *content.GetComponent<RectTransform>();
  // Anchored to the whole top edge of the view, so a width delta of 0 means the view's width. The
  // height, 16 * 110 = 1760, exceeds the view's 600 and leaves something to scroll.
  crt.SetAnchors({0, 1}, {1, 1});
  crt.SetPivot({0.5f, 1});
  crt.SetSizeDelta({0, 16 * 110.0f});
  crt.SetAnchoredPosition({0, 0});
  scroll.content = &crt;
  for (int i = 0; i < 16; ++i) {
    GameObject& row = CreateUIObject("Row", &content.transform());
    Place(row, {0.5f, 1}, {0, -60.0f - i * 110.0f}, {920, 96});
    auto& img = row.AddComponent<Image>();
    img.sprite = Sprite::RoundedRect(18);
    img.type = ImageType::Sliced;
    GameObject& text = CreateUIObject("RowText", &row.transform());
    Place(text, {0.5f, 0.5f}, {0, 0}, {880, 96});
    auto& t = text.AddComponent<Text>("Row " + std::to_string(i + 1) + " with some coins");
    t.fontSize = 40;
    t.alignment = TextAnchor::MiddleLeft;
  }
}

constexpr double kDt = 1.0 / 60.0;

// The systems are built on the engine and declared after it, so they are destroyed first. Keep
// that member order.
struct World {
  World() {
    Screen::Reset();
    Input::Reset();
    engine = std::make_unique<Engine>();
    systems = std::make_unique<EngineSystems>(*engine, EngineSystemsConfig{.ui = true});
    ui = systems->ui();
    BuildScreen();
    // Running these before timing keeps one-off creation work out of the per-frame figures.
    engine->RunFrames(5, kDt);  // sprites and glyphs are made here
  }
  void Frame() { engine->Frame(kDt); }
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EngineSystems> systems;
  UISystem* ui = nullptr;
};

void BM_CanvasFrame(benchmark::State& state) {
  World w;
  const bench::FrameStats stats = bench::TimeFrames(state, [&] {
    w.Frame();
    benchmark::DoNotOptimize(w.ui->drawList().vertices.data());
  });
  state.counters["allocs/frame"] = stats.AllocationsPerFrame();
  state.counters["vertices"] = static_cast<double>(w.ui->drawList().vertices.size());
  state.counters["batches"] = static_cast<double>(w.ui->drawList().batches.size());
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMicrosecond);

// A frame while the pointer is held and dragging the list.
void BM_CanvasFrameDragging(benchmark::State& state) {
  World w;
  // The press gets a frame of its own, so the moves pushed later arrive with the pointer already
  // down.
  Input::PushPointerDown({270, 700});
  w.Frame();
  float y = 700.0f;
  const bench::FrameStats stats = bench::TimeFrames(state, [&] { w.Frame(); }, [&](long long frame) {
    // Reverses every 60 frames: frames 0 to 59 take y from 700 down to 580 and the next 60 bring
    // it back, so the drag stays bounded however long the run.
    y += (frame / 60) % 2 == 0 ? -2.0f : 2.0f;
    Input::PushPointerMove({270, y});
  });
  state.counters["allocs/frame"] = stats.AllocationsPerFrame();
}
BENCHMARK(BM_CanvasFrameDragging)->Unit(benchmark::kMicrosecond);

// --no-render: no draw list, pointer idle.
void BM_CanvasFrameNoRender(benchmark::State& state) {
  World w;
  // Switched off after construction, so the warm-up frames still built the list and only the later
  // ones skip it.
  w.ui->buildDrawList = false;
  bench::TimeFrames(state, [&] { w.Frame(); });
}
BENCHMARK(BM_CanvasFrameNoRender)->Unit(benchmark::kMicrosecond);

// Laying out a changed label (a score counter) each frame.
void BM_TextRelayout(benchmark::State& state) {
  World w;
  Text* t = w.engine->scene().FindObjectOfType<Text>();
  // The number differs from the previous frame's each time, even at the wrap from 999 to 0, so the
  // label's text never repeats between neighbouring frames.
  bench::TimeFrames(
      state, [&] { w.Frame(); }, [&](long long frame) { t->text = "Score " + std::to_string(frame % 1000); });
}
BENCHMARK(BM_TextRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The snapping carousel of the character shop: twelve entries (a card and a
// label each) on a canvas, moved on by one entry every 40 frames and
// snapping, scaling, hiding and selecting in between. Expected heap
// allocations per frame: 0.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/economy/ScrollSnapLayoutGroup.h"

namespace {
using namespace tr;

// Sets up a canvas with a snapping carousel and times one engine frame per iteration while the
// selection walks back and forth. World builds and warms up the scene; BM_CarouselFrame calls
// Step() between frames, outside the per-frame figures, and reports times, allocations and the
// selections its handler counted.
constexpr double kDt = 1.0 / 60.0;
constexpr int kEntries = 12;

struct World {
  World() {
    // The library may call the benchmark function more than once in a process, so state kept
    // outside the engine is reset first.
    Screen::Reset();
    Input::Reset();
    engine = std::make_unique<Engine>();
    systems = std::make_unique<EngineSystems>(*engine, EngineSystemsConfig{.ui = true});
    GameObject& root = CreateUIObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    GameObject& obj = CreateUIObject("Carousel", &root.transform());
    // Stays inactive until the components, settings and entries are all in place, then is switched
    // on once.
    obj.SetActive(false);
    obj.AddComponent<Image>();
    obj.AddComponent<ScrollRect>();
    carousel = &obj.AddComponent<ScrollSnapLayoutGroup>();
    carousel->CreateAllPanels();
    carousel->spacing = 380.0f;
    carousel->selectedSize = 1.3f;
    carousel->deselectedSize = 0.85f;
    // Captures this, so a World must stay at the address where it was built.
    carousel->OnSelect.Add([this](GameObject&) { ++selections; });
    for (int i = 0; i < kEntries; ++i) {
      GameObject& entry = CreateUIObject("char" + std::to_string(i + 1), &carousel->scrollPanel->transform());
      entry.GetComponent<RectTransform>()->SetSizeDelta({320.0f, 430.0f});
      entry.AddComponent<Image>().sprite = Sprite::RoundedRect(48.0f);
      GameObject& label = CreateUIObject("Price", &entry.transform());
      label.AddComponent<Text>(std::to_string(50 + 5 * i));
    }
    obj.SetActive(true);
    engine->RunFrames(30, kDt);  // sprites and glyphs are made here
  }
  // Declared before systems, so it is destroyed after them.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EngineSystems> systems;
  ScrollSnapLayoutGroup* carousel = nullptr;
  long long selections = 0;
};

void BM_CarouselFrame(benchmark::State& state) {
  World w;
  int direction = 1;
  const bench::FrameStats stats = bench::TimeFrames(
      state, [&] { w.engine->Frame(kDt); },
      [&](long long frame) {
        // Frame 0 passes too, so the first step comes at once. The direction turns at entries 0
        // and 11 before Step() uses it; one sweep is 11 steps, or 440 frames.
        if (frame % 40 != 0) return;
        if (w.carousel->CURRENT_ITEM_IND == kEntries - 1) direction = -1;
        if (w.carousel->CURRENT_ITEM_IND == 0) direction = 1;
        w.carousel->Step(direction);
      });
  state.counters["median_ms"] = stats.MedianMs();
  state.counters["p95_ms"] = stats.P95Ms();
  state.counters["allocs/frame"] = stats.AllocationsPerFrame();
  state.counters["allocating_%"] = stats.AllocatingPercent();
  state.counters["selections"] = static_cast<double>(w.selections);
}
BENCHMARK(BM_CarouselFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

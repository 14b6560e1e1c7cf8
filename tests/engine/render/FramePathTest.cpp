// How frames are drawn: the path picked from the GL renderer and the
// setting, and the fences that bound the frames queued on the GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/FrameFences.h"
#include "engine/render/RenderPath.h"

namespace tr {
namespace {

TEST(RenderPathTest, SoftwareRasterisersTakeTheSoftwarePathUnlessTheSettingSaysOtherwise) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},  // LLVM alone is no rasteriser
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
    EXPECT_EQ(UsesSoftwarePath(RenderPath::Auto, c.renderer), c.software) << c.renderer;
    EXPECT_TRUE(UsesSoftwarePath(RenderPath::Software, c.renderer)) << c.renderer;
    EXPECT_FALSE(UsesSoftwarePath(RenderPath::Gpu, c.renderer)) << c.renderer;
  }
  EXPECT_EQ(ParseRenderPath("auto"), RenderPath::Auto);
  EXPECT_EQ(ParseRenderPath("gpu"), RenderPath::Gpu);
  EXPECT_EQ(ParseRenderPath("software"), RenderPath::Software);
  for (const char* bad : {"", "GPU", "soft", "auto "}) EXPECT_FALSE(ParseRenderPath(bad).has_value()) << bad;
}

// A fake GL: fences are numbers, "queued" are the frames not yet waited for.
TEST(FrameFencesTest, AtMostTwoFramesAreQueuedAndTheOldestIsWaitedForFirst) {
  std::vector<long> queued, waited, released;
  long next = 0;
  std::size_t mostQueued = 0;
  FrameFences::Ops ops{[&] {
                         queued.push_back(++next);
                         mostQueued = std::max(mostQueued, queued.size());
                         return reinterpret_cast<void*>(next);
                       },
                       [&](void* f) {
                         const long id = reinterpret_cast<long>(f);
                         ASSERT_FALSE(queued.empty());
                         EXPECT_EQ(queued.front(), id) << "the oldest frame first";
                         queued.erase(queued.begin());
                         waited.push_back(id);
                       },
                       [&](void* f) { released.push_back(reinterpret_cast<long>(f)); }};
  {
    FrameFences fences(ops);
    for (int frame = 0; frame < 10; ++frame) {
      fences.FrameSubmitted();
      EXPECT_LE(fences.pending(), FrameFences::kMaxInFlight);
    }
    EXPECT_EQ(mostQueued, 2u);
    EXPECT_EQ(waited.size(), 8u);
    EXPECT_EQ(queued.size(), 2u);
  }
  // Leaving frees the last two without waiting.
  EXPECT_EQ(waited.size(), 8u);
  EXPECT_EQ(released.size(), 10u);
}

}  // namespace
}  // namespace tr

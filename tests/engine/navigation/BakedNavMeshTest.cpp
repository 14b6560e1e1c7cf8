// A baked walking area: written and read back byte for byte, refused with
// its reason when it does not fit, and taken by the navigation system in
// place of a build only for the footprints it was baked for.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <DetourNavMesh.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavMesh.h"
#include "tests/engine/navigation/NavTestScene.h"

namespace tr::test {
namespace {

// The process id in the name keeps test processes that run at the same time off each other's file.
// Within one process the same name gives the same path again, so the file left by one test would
// be seen by the next unless it is removed.
std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / fmt::format("tr-{}-{}.bin", name, ::getpid());
}

// The second component of `lo` and `hi` is the world's z axis. The corners go round the rectangle
// in order, one side at a time. With the default heights it is a flat floor at 0; obstacles pass
// their own bottom and top.
NavFootprint Rect(glm::vec2 lo, glm::vec2 hi, float bottom = 0.0f, float top = 0.0f) {
  NavFootprint f;
  f.corners = {glm::vec2(lo.x, lo.y), glm::vec2(hi.x, lo.y), glm::vec2(hi.x, hi.y), glm::vec2(lo.x, hi.y)};
  f.bottom = bottom;
  f.top = top;
  return f;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters because the cases below write texts of different lengths to one path. The
// stream is a temporary, so it is flushed and closed by the end of the statement, before a reader
// opens the file.
void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class BakedNavMeshTest : public ::testing::Test {
 protected:
  // The floor is 20 by 20 m, with a wall 12 m long, 1 m deep and 2 m high in its middle. The key
  // is taken from the same three inputs as the build, so the two belong together as long as no
  // test changes them.
  BakedNavMeshTest() {
    floors = {Rect({-10, -10}, {10, 10})};
    obstacles = {Rect({-6, -0.5f}, {6, 0.5f}, 0.0f, 2.0f)};
    key = NavBuildKey(floors, obstacles, settings);
    built = BuildNavMesh(floors, obstacles, settings);
  }
  ~BakedNavMeshTest() override {
    // The overload that takes an error code reports failure without throwing, as a destructor
    // must.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  std::vector<NavFootprint> floors, obstacles;
  NavMeshBuildSettings settings;
  std::uint64_t key = 0;
  NavMeshBuildResult built;
  std::filesystem::path file = TempFile("walkable");
};

TEST_F(BakedNavMeshTest, ReadsBackTheMeshItWroteByteForByte) {
  ASSERT_TRUE(built.mesh);
  std::string error, why;
  ASSERT_TRUE(WriteBakedNavMesh(file, key, *built.mesh, built.polygons, built.carvedObstacles, error)) << error;
  const auto read = ReadBakedNavMesh(file, key, why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->polygons, built.polygons);
  // Compared with the literal count, not with `built`, so this also shows that the build carved
  // the fixture's one wall.
  EXPECT_EQ(read->carvedObstacles, 1);
  // Detour makes only the const overload of getTile public, so the calls would not compile without
  // as_const.
  const dtMeshTile* a = std::as_const(*built.mesh).getTile(0);
  const dtMeshTile* b = std::as_const(*read->mesh).getTile(0);
  // Equal sizes have to be settled first, or the memcmp could read past the end of the shorter
  // tile.
  ASSERT_EQ(a->dataSize, b->dataSize);
  EXPECT_EQ(std::memcmp(a->data, b->data, static_cast<std::size_t>(a->dataSize)), 0);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

TEST_F(BakedNavMeshTest, RefusesWhatDoesNotFitAndSaysWhy) {
  ASSERT_TRUE(built.mesh);
  std::string error;
  ASSERT_TRUE(WriteBakedNavMesh(file, key, *built.mesh, built.polygons, built.carvedObstacles, error)) << error;
  const std::string good = Read(file);
  NavMeshBuildSettings wider = settings;
  wider.agentRadius = 0.6f;
  std::vector<NavFootprint> moved = obstacles;
  // One corner moved by a centimetre must be enough to give another key.
  moved[0].corners[0].x += 0.01f;
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t key;
    const char* why;
  };
  std::string flipped = good, truncated = good.substr(0, good.size() - 7), foreign = good;
  // XOR with a value other than zero changes the byte whatever it was. The length stays right, so
  // only a check of the content can refuse this copy.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x5a);
  foreign[7] = 9;  // another version of the format
  // The first two cases pair intact bytes with a key that does not match; the others pair the
  // right key with bad bytes. "Another format" also differs by a single byte, yet it must be
  // reported as a foreign format and not as damage.
  const Case cases[] = {
      {"other settings", good, NavBuildKey(floors, obstacles, wider), "another store layout"},
      {"a moved obstacle", good, NavBuildKey(floors, moved, settings), "another store layout"},
      {"a changed byte", flipped, key, "damaged"},
      {"cut short", truncated, key, "length"},
      {"another format", foreign, key, "not a baked walking area"},
      {"empty", "", key, "not a baked walking area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(file, c.bytes);
    std::string why;
    EXPECT_FALSE(ReadBakedNavMesh(file, c.key, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  std::filesystem::remove(file);
  // Starts out filled, so the check below shows that the reader clears it.
  std::string why = "stale";
  EXPECT_FALSE(ReadBakedNavMesh(file, key, why));
  EXPECT_EQ(why, "") << "a missing file is no fault";
}

// The NavTest base takes its settings in its constructor, so the path has to be ready before the
// body of the derived fixture runs.
NavigationSettings WithBakedFile() {
  NavigationSettings s;
  s.bakedFile = TempFile("system-walkable");
  return s;
}

class BakedAreaInUseTest : public NavTest {
 protected:
  BakedAreaInUseTest() : NavTest(WithBakedFile()) {}
  ~BakedAreaInUseTest() override {
    std::error_code ignored;
    std::filesystem::remove(nav.settings().bakedFile, ignored);
  }
  // A floor with a wall across it, at `wallZ`.
  void LoadRoom(float wallZ, bool ahead) {
    // Without this, a line from an earlier load could satisfy a later check of the log.
    world.ClearLog();
    world.scene().RegisterBuilder(0, [=, this](Scene&) {
      Floor({0, 0}, {20, 20});
      // The wall is as long as the floor is wide, so it cuts the floor in two with no way round.
      Box({0, wallZ}, {20, 2, 0.5f});
      if (ahead) nav.BuildAhead();
    });
    world.scene().LoadSceneImmediate(0);
  }
};

TEST_F(BakedAreaInUseTest, IsTakenOnlyForTheFootprintsItWasBakedFor) {
  LoadRoom(0.0f, true);
  EXPECT_TRUE(world.LogContains("Navigation mesh built"));
  std::string error;
  // Written while the mesh of the first load is in place, so the file belongs to a wall at z = 0.
  ASSERT_TRUE(nav.WriteBaked(nav.settings().bakedFile, error)) << error;
  const int polygons = nav.polygonCount();
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "built ahead" : "at the load");
    LoadRoom(0.0f, ahead);
    EXPECT_TRUE(world.LogContains("Navigation mesh loaded"));
    EXPECT_EQ(nav.polygonCount(), polygons);
    std::vector<glm::vec3> corners;
    EXPECT_EQ(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, corners), NavMeshPathStatus::Partial) << "the wall holds";
  }
  // The wall moved: the baked area is for another store, so it is built.
  LoadRoom(4.0f, true);
  EXPECT_TRUE(world.LogContains("is not used: it was baked for another store layout"));
  EXPECT_TRUE(world.LogContains("Navigation mesh built"));
  std::vector<glm::vec3> corners;
  // The goal at z = 2 lies before the moved wall at z = 4 but beyond the old one at z = 0. With
  // the baked mesh this path would be partial.
  EXPECT_EQ(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 2}, corners), NavMeshPathStatus::Complete);
}

}  // namespace
}  // namespace tr::test

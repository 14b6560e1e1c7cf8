/*
 * Saves a built navigation mesh to a file and loads it again, so that an unchanged layout needs no
 * new build. NavBuildKey hashes what the build depends on; the writer stores that key in front of
 * the tile data, and the reader accepts the file only if the caller's key is the same. The reader
 * then checks length, checksum and tile header before the mesh library gets the bytes, and gives a
 * reason when it refuses a file.
 */
#include "engine/navigation/BakedNavMesh.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <fmt/format.h>

namespace tr {

namespace {

// Compared as a whole, so changing any byte here makes the reader refuse the files written before.
constexpr char kMagic[8] = {'T', 'R', 'W', 'A', 'L', 'K', 0, 1};
// Magic, key, polygon count, carved count, data size and checksum: 8 + 8 + 4 + 4 + 8 + 8 = 40
// bytes ahead of the tile data.
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 8 + 4 + 4 + 8 + 8;
// A store's walking area is a few tens of kilobytes; anything near this is
// not one.
constexpr std::uint64_t kMaxData = 64u << 20;

// Running hash used both for the key and for the checksum. Each step depends on the one before, so
// order counts; another constant or order would make existing files unreadable.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void Value(const T& v) {
    // Hashes the bytes as they lie in memory, so pass plain values without padding. Floats count
    // by their bits: 0.0 and -0.0 differ.
    Bytes(&v, sizeof v);
  }
};

void Footprints(Fnv& f, std::span<const NavFootprint> prints) {
  // The count separates the lists: moving a footprint from the end of the floors to the start of
  // the obstacles changes the key, although the corners follow in the same order.
  f.Value(static_cast<std::uint64_t>(prints.size()));
  for (const NavFootprint& p : prints) {
    for (const glm::vec2& c : p.corners) {
      f.Value(c.x);
      f.Value(c.y);
    }
    f.Value(p.bottom);
    f.Value(p.top);
  }
}

template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
T Take(const std::string& in, std::size_t& at) {
  T v;
  // Copied because the offset need not be aligned for T. There is no bounds check: the caller must
  // make sure the bytes are there.
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return v;
}

// The bytes the mesh library reads for a tile with this header (as its
// tile loader lays them out); the data must hold at least these.
std::uint64_t TileBytes(const dtMeshHeader& h) {
  const auto n = [](int count) { return static_cast<std::uint64_t>(count); };
  // A negative count gives the largest value, which no data size reaches, so the reader's
  // comparison refuses the tile.
  if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
      h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return ~0ull;
  // Each section is padded to a multiple of 4: 5 bytes take 8, and 8 stay 8.
  const auto align = [](std::uint64_t bytes) { return (bytes + 3u) & ~std::uint64_t{3}; };
  return align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * n(h.vertCount)) +
         align(sizeof(dtPoly) * n(h.polyCount)) + align(sizeof(dtLink) * n(h.maxLinkCount)) +
         align(sizeof(dtPolyDetail) * n(h.detailMeshCount)) + align(sizeof(float) * 3 * n(h.detailVertCount)) +
         align(4 * n(h.detailTriCount)) + align(sizeof(dtBVNode) * n(h.bvNodeCount)) +
         align(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
}

}  // namespace

std::uint64_t NavBuildKey(std::span<const NavFootprint> floors, std::span<const NavFootprint> obstacles,
                          const NavMeshBuildSettings& s) {
  Fnv f;
  // With the library's tile format in the key, a format change makes stored files stale.
  f.Value(DT_NAVMESH_MAGIC);
  f.Value(DT_NAVMESH_VERSION);
  for (float v :
       {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.minRegionSize, s.maxEdgeLength})
    f.Value(v);
  Footprints(f, floors);
  Footprints(f, obstacles);
  return f.h;
}

bool WriteBakedNavMesh(const std::filesystem::path& file, std::uint64_t key, const dtNavMesh& mesh, int polygons,
                       int carvedObstacles, std::string& error) {
  // Only tile 0 is written, which fits a mesh made of a single tile, as the reader creates.
  const dtMeshTile* tile = mesh.getMaxTiles() > 0 ? mesh.getTile(0) : nullptr;
  if (tile == nullptr || tile->header == nullptr || tile->data == nullptr || tile->dataSize <= 0) {
    error = "there is no walking area to write";
    return false;
  }
  const auto size = static_cast<std::uint64_t>(tile->dataSize);
  Fnv sum;
  sum.Bytes(tile->data, tile->dataSize);
  std::string out(kMagic, sizeof kMagic);
  Put(out, key);
  Put(out, static_cast<std::int32_t>(polygons));
  Put(out, static_cast<std::int32_t>(carvedObstacles));
  Put(out, size);
  Put(out, sum.h);
  out.append(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(size));

  // Written under a temporary name and then renamed, so a failed write leaves an earlier file in
  // place.
  std::filesystem::path temporary = file;
  temporary += ".part";
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the rest, so the check below also sees an error that shows up only then.
    stream.close();
    if (!stream) {
      error = fmt::format("cannot write {}", file.string());
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // The message is built before the clean-up, because remove overwrites ec.
    error = fmt::format("cannot put {} in place: {}", file.string(), ec.message());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

std::optional<NavMeshBuildResult> ReadBakedNavMesh(const std::filesystem::path& file, std::uint64_t key,
                                                   std::string& why) {
  why.clear();
  std::error_code ec;
  // A missing file is no error: the result is empty and so is `why`, which tells it from a refused
  // file.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream stream(file, std::ios::binary);
  std::string in((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The iterators read the buffer directly and leave the stream's flags alone; this catches a file
  // that could not be opened.
  if (!stream.eof() && stream.fail()) {
    why = "it cannot be read";
    return std::nullopt;
  }
  if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) {
    why = "it is not a baked walking area of this version";
    return std::nullopt;
  }
  std::size_t at = sizeof kMagic;
  // The order and types must match the Put calls of WriteBakedNavMesh. The length check above
  // covers these reads.
  const auto fileKey = Take<std::uint64_t>(in, at);
  const auto polygons = Take<std::int32_t>(in, at);
  const auto carved = Take<std::int32_t>(in, at);
  const auto size = Take<std::uint64_t>(in, at);
  const auto hash = Take<std::uint64_t>(in, at);
  // Tested before the data, so an outdated file is reported as outdated.
  if (fileKey != key) {
    why = "it was baked for another store layout or other build settings";
    return std::nullopt;
  }
  // `at` is now the header size and no larger than the file, so the subtraction cannot wrap. The
  // upper limit also keeps the later casts to int in range.
  if (size == 0 || size > kMaxData || size != in.size() - at) {
    why = "its length is wrong";
    return std::nullopt;
  }
  Fnv sum;
  sum.Bytes(in.data() + at, static_cast<std::size_t>(size));
  if (sum.h != hash) {
    why = "it is damaged";
    return std::nullopt;
  }
  dtMeshHeader header{};
  if (size < sizeof header) {
    why = "its length is wrong";
    return std::nullopt;
  }
  // Copied out, since the tile's place in the string need not be aligned for the header.
  std::memcpy(&header, in.data() + at, sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
    why = "it was made by another version of the mesh library";
    return std::nullopt;
  }
  // The library lays out its arrays by these counts, so they must fit in the data; the polygon
  // count must also match the one stored by the writer.
  if (TileBytes(header) > size || header.polyCount != polygons || polygons <= 0) {
    why = "it is damaged";
    return std::nullopt;
  }

  // Must come from dtAlloc, because the mesh releases it with dtFree.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
  NavMeshPtr mesh(dtAllocNavMesh());
  if (data == nullptr || !mesh) {
    // Either allocation may be the one that failed; dtFree accepts null.
    dtFree(data);
    why = "there is no memory for it";
    return std::nullopt;
  }
  std::memcpy(data, in.data() + at, static_cast<std::size_t>(size));
  // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds.
  if (dtStatusFailed(mesh->init(data, static_cast<int>(size), DT_TILE_FREE_DATA))) {
    // After a failed init the buffer still belongs to this function.
    dtFree(data);
    why = "the mesh library refused it";
    return std::nullopt;
  }
  NavMeshBuildResult result;
  result.mesh = std::move(mesh);
  result.polygons = polygons;
  result.carvedObstacles = carved;
  return result;
}

}  // namespace tr

/*
 * Reads the store's JSON text into a StoreLayout and refuses it at the first field that is absent,
 * of the wrong type or out of range. LoadStoreLayout fetches the text, ParseStoreLayout parses it,
 * and Read walks the sections through a Reader, whose methods throw a LayoutError naming the
 * field's path. The order in Read matters: the floor's size bounds later points, departments must
 * be known before shelves and mannequins name them, and maxAIPlayers sets how many spawn points
 * are needed. The caller's layout changes only when the whole file has been accepted.
 */
#include "game/scene/StoreLayout.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/TerminalText.h"
#include "game/utilities/JsonFile.h"

#include "game/utilities/TextFile.h"

namespace {

using nlohmann::json;

// Thrown inside the reader only; turned into the error line at the top.
struct LayoutError {
  // Holds the field and the complaint but not the file name, which ParseStoreLayout puts in front.
  std::string message;
};

// The ranges every accepted file stays within (the README's data-file
// section lists them): a real store fits, and any file inside them starts
// in well under a second, fits in memory and plays a match that ends.
struct Range {
  // Both ends are inclusive. They are doubles so that InRange compares before any rounding to
  // float.
  double lo, hi;
};
constexpr Range kFloorSide{10, 120};       // m
constexpr Range kWallHeight{1, 10};        // m
constexpr Range kSeconds{5, 300};          // match clock
constexpr Range kInterval{1, 600};         // respawn intervals, s
constexpr Range kSpeed{0.5, 30};           // m/s
constexpr Range kAcceleration{1, 200};     // m/s²
constexpr Range kAngularSpeed{10, 3600};   // degrees/s
constexpr Range kStopping{0, 5};           // m
constexpr Range kRadius{0.2, 2};           // m
constexpr Range kCameraOffset{-50, 50};    // m, each axis
constexpr Range kCameraPitch{0, 90};       // degrees looking down
constexpr Range kColor{0, 1};              // each channel
constexpr Range kAngle{-360, 360};         // degrees
constexpr Range kShelfSize{0.3, 5};        // shelf width and height, m
constexpr Range kSpacing{0.2, 5};          // m between products
constexpr Range kShelfLength{0.5, 120};    // m, and at most the floor's depth
constexpr Range kFloorTile{0.1, 20};
constexpr Range kLightIntensity{0, 10};
constexpr Range kFieldOfView{10, 120};
constexpr int kMaxAIPlayers = 200;
constexpr int kMinFps = 10, kMaxFps = 1000;
// List lengths, from .. to.
constexpr std::size_t kMaxRingColors = 32;
constexpr std::size_t kMaxDepartments = 32;
constexpr std::size_t kMaxProductsPerDepartment = 16;
constexpr std::size_t kMaxShelves = 64;
constexpr std::size_t kMaxMannequins = 64;
constexpr std::size_t kMaxCounters = 16;
constexpr std::size_t kMaxCoinSpots = 200;
// One place for each AI player and one for the player: 201. Read asks for maxAIPlayers + 1 at
// least, so this cap can never fall below that minimum.
constexpr std::size_t kMaxSpawnPoints = kMaxAIPlayers + 1;
constexpr std::size_t kMaxTextBytes = 32;  // department names, product labels
// Products all shelves hold together (both sides, one per productSpacing).
constexpr long kMaxProducts = 5000;

class Reader {
 public:
  // Keeps a reference, not a copy: the parsed document must outlive the reader and each JSON
  // reference its methods return.
  explicit Reader(const json& root) : root_(root) {}

  // The lookup the other readers go through. The path is only for messages; an empty one means the
  // top level, so "floor" is reported as it is and "width" inside it as "floor.width".
  const json& At(const json& obj, const std::string& path, const std::string& key) const {
    const std::string full = path.empty() ? key : path + "." + key;
    // A section is checked when its first field is asked for: with "floor": 3 the read of its
    // width fails here and names 'floor'.
    if (!obj.is_object()) throw LayoutError{fmt::format("field '{}' must be an object", path)};
    auto it = obj.find(key);
    if (it == obj.end()) throw LayoutError{fmt::format("missing field '{}'", full)};
    return *it;
  }
  // A number from r.lo to r.hi; the range is tested on the double, before
  // it narrows to float.
  static float InRange(const json& v, const std::string& where, Range r) {
    if (!v.is_number()) throw LayoutError{fmt::format("field '{}' must be a number", where)};
    const double d = v.get<double>();
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // too. A value such as 1e39 is turned away here, before the cast could not hold it.
    if (!(d >= r.lo && d <= r.hi)) throw LayoutError{fmt::format("field '{}' must be from {} to {}", where, r.lo, r.hi)};
    return static_cast<float>(d);
  }
  float Number(const json& obj, const std::string& path, const std::string& key, Range r) const {
    return InRange(At(obj, path, key), Join(path, key), r);
  }
  // A whole number, compared as 64 bits before it narrows to int.
  int Integer(const json& obj, const std::string& path, const std::string& key, int lo, int hi) const {
    const json& v = At(obj, path, key);
    const std::string where = Join(path, key);
    // Holds for signed and unsigned JSON integers but not for 5.0, which the parser stores as a
    // floating-point number.
    if (!v.is_number_integer()) throw LayoutError{fmt::format("field '{}' must be a whole number", where)};
    bool inside = false;
    // The parser keeps non-negative numbers as unsigned. Read as signed, 18446744073709551615
    // would turn into -1, so each kind is compared in its own type.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      // A negative lower bound cast to unsigned would become huge and refuse everything; an
      // unsigned value is already at or above any bound of zero or less. The upper bound must not
      // be negative.
      inside = u <= static_cast<std::uint64_t>(hi) && (lo <= 0 || u >= static_cast<std::uint64_t>(lo));
    } else {
      const auto i = v.get<std::int64_t>();
      inside = i >= lo && i <= hi;
    }
    if (!inside) throw LayoutError{fmt::format("field '{}' must be from {} to {}", where, lo, hi)};
    // The range test has passed, so neither this conversion nor the cast to int can lose anything.
    return static_cast<int>(v.get<std::int64_t>());
  }
  bool Bool(const json& obj, const std::string& path, const std::string& key) const {
    const json& v = At(obj, path, key);
    if (!v.is_boolean()) throw LayoutError{fmt::format("field '{}' must be true or false", Join(path, key))};
    return v.get<bool>();
  }
  // A short label: 1 to kMaxTextBytes bytes, no control characters.
  static std::string Label(const json& v, const std::string& where) {
    if (!v.is_string()) throw LayoutError{fmt::format("field '{}' must be a text", where)};
    const auto& text = v.get_ref<const std::string&>();
    // The limit counts UTF-8 bytes, not letters: a label of 20 two-byte letters is 40 bytes and is
    // refused.
    if (text.empty() || text.size() > kMaxTextBytes)
      throw LayoutError{fmt::format("field '{}' must be a text of 1 to {} bytes", where, kMaxTextBytes)};
    // Steps by whole code points, as a control or text-direction character may take several bytes.
    // A length of 0 from the decoder is refused as well, and without that test the index would
    // stop moving and the loop never end.
    for (std::size_t i = 0; i < text.size();) {
      const tr::CodePoint cp = tr::DecodeUtf8(text, i);
      if (cp.length == 0 || tr::IsControlOrBidi(cp.value))
        throw LayoutError{fmt::format("field '{}' must not hold control characters", where)};
      i += cp.length;
    }
    return text;
  }
  std::string Text(const json& obj, const std::string& path, const std::string& key) const {
    return Label(At(obj, path, key), Join(path, key));
  }
  const json& Array(const json& obj, const std::string& path, const std::string& key, std::size_t least,
                    std::size_t most) const {
    const json& v = At(obj, path, key);
    const std::string where = Join(path, key);
    if (!v.is_array()) throw LayoutError{fmt::format("field '{}' must be a list", where)};
    // Both limits are inclusive, and a least of 0 allows an empty list but not an absent one,
    // which At has already refused.
    if (v.size() < least || v.size() > most)
      throw LayoutError{fmt::format("field '{}' must list {} to {} entries, not {}", where, least, most, v.size())};
    return v;
  }
  template <int N>
  static std::array<float, N> Numbers(const json& v, const std::string& where, Range r) {
    // The length must match exactly, so a caller may use each of the N entries without a further
    // check.
    if (!v.is_array() || v.size() != N)
      throw LayoutError{fmt::format("field '{}' must be a list of {} numbers", where, N)};
    std::array<float, N> out{};
    // Each entry is reported with its own index, for example "tuning.cameraOffset[1]".
    for (std::size_t i = 0; i < N; ++i) out[i] = InRange(v[i], Index(where, i), r);
    return out;
  }
  // A point on the floor; the floor's size is read before any point.
  glm::vec2 Point(const json& v, const std::string& where, glm::vec2 floorSize) const {
    if (!v.is_array() || v.size() != 2) throw LayoutError{fmt::format("field '{}' must be a list of 2 numbers", where)};
    // The first number is x against the width, the second is z against the depth. It ends up in
    // the y of the vec2, as with floorSize.
    return {InRange(v[0], Index(where, 0), HalfSide(floorSize.x)), InRange(v[1], Index(where, 1), HalfSide(floorSize.y))};
  }
  // The floor is centred on the origin: a width of 40 allows -20 to 20.
  static Range HalfSide(float side) { return {-side / 2.0, side / 2.0}; }
  // Channels 0..1: three (opaque) or four.
  static glm::vec4 Color(const json& v, const std::string& where) {
    if (v.is_array() && v.size() == 3) {
      auto a = Numbers<3>(v, where, kColor);
      return {a[0], a[1], a[2], 1};
    }
    // Whatever is not a list of three comes here, so a list of two, or a plain number, is reported
    // as needing 4 numbers.
    auto a = Numbers<4>(v, where, kColor);
    return {a[0], a[1], a[2], a[3]};
  }
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string Index(const std::string& path, std::size_t i) { return fmt::format("{}[{}]", path, i); }

  const json& root() const { return root_; }

 private:
  const json& root_;
};

// Fills the layout field by field and may throw half way, so it must be given one that can be
// thrown away. Except for "look" and its fields, each field read here is required.
void Read(const Reader& r, StoreLayout& l) {
  const json& root = r.root();
  if (!root.is_object()) throw LayoutError{"the layout must be a JSON object"};
  const json& floor = r.At(root, "", "floor");
  l.floorSize = {r.Number(floor, "floor", "width", kFloorSide), r.Number(floor, "floor", "depth", kFloorSide)};
  l.wallHeight = r.Number(root, "", "wallHeight", kWallHeight);

  const json& t = r.At(root, "", "tuning");
  StoreTuning& tu = l.tuning;
  tu.seconds = r.Number(t, "tuning", "seconds", kSeconds);
  tu.spawnInterval = r.Number(t, "tuning", "spawnInterval", kInterval);
  tu.coinSpawnInterval = r.Number(t, "tuning", "coinSpawnInterval", kInterval);
  tu.spawnUnAvailableItems = r.Bool(t, "tuning", "spawnUnAvailableItems");
  tu.maxAIPlayers = r.Integer(t, "tuning", "maxAIPlayers", 0, kMaxAIPlayers);
  tu.playerSpeed = r.Number(t, "tuning", "playerSpeed", kSpeed);
  tu.aiSpeed = r.Number(t, "tuning", "aiSpeed", kSpeed);
  tu.aiAcceleration = r.Number(t, "tuning", "aiAcceleration", kAcceleration);
  tu.aiAngularSpeed = r.Number(t, "tuning", "aiAngularSpeed", kAngularSpeed);
  tu.aiStoppingDistance = r.Number(t, "tuning", "aiStoppingDistance", kStopping);
  tu.shopperRadius = r.Number(t, "tuning", "shopperRadius", kRadius);
  tu.fps = r.Integer(t, "tuning", "fps", kMinFps, kMaxFps);
  {
    auto a = Reader::Numbers<3>(r.At(t, "tuning", "cameraOffset"), "tuning.cameraOffset", kCameraOffset);
    tu.cameraOffset = {a[0], a[1], a[2]};
  }
  tu.cameraPitch = r.Number(t, "tuning", "cameraPitch", kCameraPitch);
  tu.playerRingColor = Reader::Color(r.At(t, "tuning", "playerRingColor"), "tuning.playerRingColor");
  const json& ringColors = r.Array(t, "tuning", "aiRingColors", 1, kMaxRingColors);
  // The lists are cleared before they are filled, so the result holds the file's entries alone.
  tu.aiRingColors.clear();
  for (std::size_t i = 0; i < ringColors.size(); ++i)
    tu.aiRingColors.push_back(Reader::Color(ringColors[i], Reader::Index("tuning.aiRingColors", i)));

  // An absent section keeps the defaults of StoreLook, while one that is present but not an
  // object, even null, is an error.
  if (auto look = root.find("look"); look != root.end()) {
    if (!look->is_object()) throw LayoutError{"field 'look' must be an object"};
    StoreLook& lk = l.look;
    // An absent key leaves the default in place; one that is present must be valid. A fourth
    // channel is accepted and dropped.
    auto color3 = [&](const char* key, glm::vec3& out) {
      if (look->contains(key)) out = glm::vec3(Reader::Color(look->at(key), Reader::Join("look", key)));
    };
    auto number = [&](const char* key, float& out, Range range) {
      if (look->contains(key)) out = r.Number(*look, "look", key, range);
    };
    color3("floorColor", lk.floorColor);
    color3("floorAltColor", lk.floorAltColor);
    color3("groutColor", lk.groutColor);
    number("floorTile", lk.floorTile, kFloorTile);
    color3("wallColor", lk.wallColor);
    color3("trimColor", lk.trimColor);
    color3("counterColor", lk.counterColor);
    if (look->contains("background")) lk.background = Reader::Color(look->at("background"), "look.background");
    color3("ambient", lk.ambient);
    color3("lightColor", lk.lightColor);
    number("lightIntensity", lk.lightIntensity, kLightIntensity);
    if (look->contains("lightAngles")) {
      auto a = Reader::Numbers<3>(look->at("lightAngles"), "look.lightAngles", kAngle);
      lk.lightAngles = {a[0], a[1], a[2]};
    }
    number("fieldOfView", lk.fieldOfView, kFieldOfView);
  }

  const json& shelf = r.At(root, "", "shelf");
  l.shelfWidth = r.Number(shelf, "shelf", "width", kShelfSize);
  l.shelfHeight = r.Number(shelf, "shelf", "height", kShelfSize);
  l.productSpacing = r.Number(shelf, "shelf", "productSpacing", kSpacing);

  const json& deps = r.Array(root, "", "departments", 1, kMaxDepartments);
  l.departments.clear();
  for (std::size_t i = 0; i < deps.size(); ++i) {
    const std::string path = Reader::Index("departments", i);
    StoreDepartment d;
    d.name = r.Text(deps[i], path, "name");
    // The colour may come with an alpha, but only its three colour channels are kept.
    d.color = glm::vec3(Reader::Color(r.At(deps[i], path, "color"), path + ".color"));
    const json& products = r.Array(deps[i], path, "products", 1, kMaxProductsPerDepartment);
    for (std::size_t p = 0; p < products.size(); ++p)
      d.products.push_back(Reader::Label(products[p], Reader::Index(path + ".products", p)));
    l.departments.push_back(std::move(d));
  }
  // Shelves and mannequins store an index, not a name. The match is exact, upper and lower case
  // included, and of two departments with one name the first is found.
  auto departmentIndex = [&](const std::string& name, const std::string& where) {
    for (std::size_t i = 0; i < l.departments.size(); ++i)
      if (l.departments[i].name == name) return static_cast<int>(i);
    throw LayoutError{fmt::format("field '{}' names the unknown department '{}'", where, name)};
  };

  const json& shelves = r.Array(root, "", "shelves", 0, kMaxShelves);
  l.shelves.clear();
  long products = 0;
  // A shelf runs along z, so the floor's depth caps it: 60 m deep allows up to 60, 150 could not
  // occur, and 120 is the most. The floor is at least 10 deep, so the upper end stays above the
  // lower.
  const Range length{kShelfLength.lo, std::min<double>(kShelfLength.hi, l.floorSize.y)};
  for (std::size_t i = 0; i < shelves.size(); ++i) {
    const std::string path = Reader::Index("shelves", i);
    StoreShelf s;
    s.centre = {r.Number(shelves[i], path, "x", Reader::HalfSide(l.floorSize.x)),
                r.Number(shelves[i], path, "z", Reader::HalfSide(l.floorSize.y))};
    s.length = r.Number(shelves[i], path, "length", length);
    s.department = departmentIndex(r.Text(shelves[i], path, "department"), path + ".department");
    // Two sides with one product per full spacing, and at least one a side: 10 m at 0.8 gives
    // floor(12.5) = 12, so 24; 0.5 m at 5 gives 0, raised to 1, so 2.
    products += 2 * std::max(1L, static_cast<long>(std::floor(s.length / l.productSpacing)));
    l.shelves.push_back(s);
  }
  // Checked over the sum because fields that are each in range can still add up: 64 shelves of 120
  // m at a spacing of 0.2 would hold about 76,800.
  if (products > kMaxProducts)
    throw LayoutError{fmt::format("field 'shelves' holds {} products (two per 'shelf.productSpacing' of length); "
                                  "at most {} fit",
                                  products, kMaxProducts)};

  const json& man = r.At(root, "", "mannequins");
  l.mannequinDepartment = departmentIndex(r.Text(man, "mannequins", "department"), "mannequins.department");
  const json& manSpots = r.Array(man, "mannequins", "spots", 0, kMaxMannequins);
  l.mannequinSpots.clear();
  for (std::size_t i = 0; i < manSpots.size(); ++i)
    l.mannequinSpots.push_back(r.Point(manSpots[i], Reader::Index("mannequins.spots", i), l.floorSize));

  const json& counters = r.Array(root, "", "counters", 1, kMaxCounters);
  l.counters.clear();
  for (std::size_t i = 0; i < counters.size(); ++i) {
    const std::string path = Reader::Index("counters", i);
    StoreCounter c;
    c.position = {r.Number(counters[i], path, "x", Reader::HalfSide(l.floorSize.x)),
                  r.Number(counters[i], path, "z", Reader::HalfSide(l.floorSize.y))};
    c.spot = r.Point(r.At(counters[i], path, "spot"), path + ".spot", l.floorSize);
    l.counters.push_back(c);
  }

  // Reads a top-level list of floor points; the limits come from the caller, as coins may be
  // absent but spawn points may not.
  auto points = [&](const std::string& key, std::vector<glm::vec2>& out, std::size_t least, std::size_t most) {
    const json& list = r.Array(root, "", key, least, most);
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(r.Point(list[i], Reader::Index(key, i), l.floorSize));
  };
  points("coinSpots", l.coinSpots, 0, kMaxCoinSpots);
  // With maxAIPlayers at 5 this is 6: the player needs a place too.
  const std::size_t needed = static_cast<std::size_t>(tu.maxAIPlayers) + 1;
  {
    const json& list = r.Array(root, "", "spawnPoints", 0, kMaxSpawnPoints);
    // Tested ahead of the call to points, whose plain count message would not tell the reader that
    // the minimum comes from maxAIPlayers.
    if (list.size() < needed)
      throw LayoutError{fmt::format("field 'spawnPoints' lists {} spawn points; maxAIPlayers + 1 = {} are needed",
                                    list.size(), needed)};
  }
  points("spawnPoints", l.spawnPoints, needed, kMaxSpawnPoints);
}

}  // namespace

// On failure `out` is left as it was and `error` holds the reason. The file name is used for
// messages only.
bool ParseStoreLayout(const std::string& text, const std::string& fileName, StoreLayout& out, std::string& error) {
  json root;
  if (!ParseJsonFile(text, fileName, root, error)) return false;
  // A fresh layout starts from the defaults in the header and takes the damage if Read stops half
  // way.
  StoreLayout layout;
  try {
    Reader reader(root);
    Read(reader, layout);
  } catch (const LayoutError& e) {
    // The message can quote text from the file, such as an unknown department's name, so it goes
    // through Printable like the file name.
    error = fmt::format("{}: {}", tr::Printable(fileName), tr::Printable(e.message));
    return false;
  } catch (const json::exception& e) {
    // Exceptions of the JSON library itself end in the same form of error line instead of leaving
    // the function.
    error = fmt::format("{}: {}", tr::Printable(fileName), tr::Printable(e.what()));
    return false;
  }
  out = std::move(layout);
  return true;
}

bool LoadStoreLayout(const std::string& path, StoreLayout& out, std::string& error) {
  std::string text;
  // The second call runs only if the first succeeded, so the error of a failed read is not
  // overwritten.
  return ReadTextFile(path, text, error, kMaxStoreFileBytes) && ParseStoreLayout(text, path, out, error);
}

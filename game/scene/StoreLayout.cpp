#include "game/scene/StoreLayout.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "game/utilities/TextFile.h"

namespace {

using nlohmann::json;

// Thrown inside the reader only; turned into the error line at the top.
struct LayoutError {
  std::string message;
};

class Reader {
 public:
  explicit Reader(const json& root) : root_(root) {}

  const json& At(const json& obj, const std::string& path, const std::string& key) const {
    const std::string full = path.empty() ? key : path + "." + key;
    if (!obj.is_object()) throw LayoutError{fmt::format("field '{}' must be an object", path)};
    auto it = obj.find(key);
    if (it == obj.end()) throw LayoutError{fmt::format("missing field '{}'", full)};
    return *it;
  }
  float Number(const json& obj, const std::string& path, const std::string& key) const {
    const json& v = At(obj, path, key);
    if (!v.is_number()) throw LayoutError{fmt::format("field '{}' must be a number", Join(path, key))};
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw LayoutError{fmt::format("field '{}' must be a finite number", Join(path, key))};
    return static_cast<float>(d);
  }
  float Positive(const json& obj, const std::string& path, const std::string& key) const {
    const float f = Number(obj, path, key);
    if (f <= 0) throw LayoutError{fmt::format("field '{}' must be above 0", Join(path, key))};
    return f;
  }
  int Integer(const json& obj, const std::string& path, const std::string& key) const {
    const json& v = At(obj, path, key);
    if (!v.is_number_integer()) throw LayoutError{fmt::format("field '{}' must be a whole number", Join(path, key))};
    return v.get<int>();
  }
  bool Bool(const json& obj, const std::string& path, const std::string& key) const {
    const json& v = At(obj, path, key);
    if (!v.is_boolean()) throw LayoutError{fmt::format("field '{}' must be true or false", Join(path, key))};
    return v.get<bool>();
  }
  std::string Text(const json& obj, const std::string& path, const std::string& key) const {
    const json& v = At(obj, path, key);
    if (!v.is_string()) throw LayoutError{fmt::format("field '{}' must be a text", Join(path, key))};
    return v.get<std::string>();
  }
  const json& Array(const json& obj, const std::string& path, const std::string& key) const {
    const json& v = At(obj, path, key);
    if (!v.is_array()) throw LayoutError{fmt::format("field '{}' must be a list", Join(path, key))};
    return v;
  }
  template <int N>
  std::array<float, N> Numbers(const json& v, const std::string& where) const {
    if (!v.is_array() || v.size() != N)
      throw LayoutError{fmt::format("field '{}' must be a list of {} numbers", where, N)};
    std::array<float, N> out{};
    for (int i = 0; i < N; ++i) {
      if (!v[static_cast<std::size_t>(i)].is_number())
        throw LayoutError{fmt::format("field '{}' must be a list of {} numbers", where, N)};
      out[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)].get<float>();
    }
    return out;
  }
  glm::vec2 Point(const json& v, const std::string& where) const {
    auto a = Numbers<2>(v, where);
    return {a[0], a[1]};
  }
  glm::vec4 Color(const json& v, const std::string& where) const {
    if (v.is_array() && v.size() == 3) {
      auto a = Numbers<3>(v, where);
      return {a[0], a[1], a[2], 1};
    }
    auto a = Numbers<4>(v, where);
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

void Inside(const StoreLayout& l, glm::vec2 p, const std::string& where) {
  if (std::abs(p.x) > l.floorSize.x / 2 || std::abs(p.y) > l.floorSize.y / 2)
    throw LayoutError{fmt::format("field '{}' lies outside the floor", where)};
}

void Read(const Reader& r, StoreLayout& l) {
  const json& root = r.root();
  const json& floor = r.At(root, "", "floor");
  l.floorSize = {r.Positive(floor, "floor", "width"), r.Positive(floor, "floor", "depth")};
  l.wallHeight = r.Positive(root, "", "wallHeight");

  const json& t = r.At(root, "", "tuning");
  StoreTuning& tu = l.tuning;
  tu.seconds = r.Positive(t, "tuning", "seconds");
  tu.spawnInterval = r.Number(t, "tuning", "spawnInterval");
  tu.coinSpawnInterval = r.Number(t, "tuning", "coinSpawnInterval");
  tu.spawnUnAvailableItems = r.Bool(t, "tuning", "spawnUnAvailableItems");
  tu.maxAIPlayers = r.Integer(t, "tuning", "maxAIPlayers");
  if (tu.maxAIPlayers < 0 || tu.maxAIPlayers > 200)
    throw LayoutError{"field 'tuning.maxAIPlayers' must be from 0 to 200"};
  tu.playerSpeed = r.Number(t, "tuning", "playerSpeed");
  tu.aiSpeed = r.Positive(t, "tuning", "aiSpeed");
  tu.aiAcceleration = r.Positive(t, "tuning", "aiAcceleration");
  tu.aiAngularSpeed = r.Positive(t, "tuning", "aiAngularSpeed");
  tu.aiStoppingDistance = r.Number(t, "tuning", "aiStoppingDistance");
  tu.shopperRadius = r.Positive(t, "tuning", "shopperRadius");
  tu.fps = r.Integer(t, "tuning", "fps");
  if (tu.fps < 10 || tu.fps > 1000) throw LayoutError{"field 'tuning.fps' must be from 10 to 1000"};
  {
    auto a = r.Numbers<3>(r.At(t, "tuning", "cameraOffset"), "tuning.cameraOffset");
    tu.cameraOffset = {a[0], a[1], a[2]};
  }
  tu.cameraPitch = r.Number(t, "tuning", "cameraPitch");
  tu.playerRingColor = r.Color(r.At(t, "tuning", "playerRingColor"), "tuning.playerRingColor");
  const json& ringColors = r.Array(t, "tuning", "aiRingColors");
  if (ringColors.empty()) throw LayoutError{"field 'tuning.aiRingColors' must list at least one colour"};
  tu.aiRingColors.clear();
  for (std::size_t i = 0; i < ringColors.size(); ++i)
    tu.aiRingColors.push_back(r.Color(ringColors[i], Reader::Index("tuning.aiRingColors", i)));

  if (auto look = root.find("look"); look != root.end()) {
    if (!look->is_object()) throw LayoutError{"field 'look' must be an object"};
    StoreLook& lk = l.look;
    auto color3 = [&](const char* key, glm::vec3& out) {
      if (look->contains(key)) out = glm::vec3(r.Color(look->at(key), Reader::Join("look", key)));
    };
    auto number = [&](const char* key, float& out, float lo, float hi) {
      if (!look->contains(key)) return;
      out = r.Number(*look, "look", key);
      if (out < lo || out > hi)
        throw LayoutError{fmt::format("field 'look.{}' must be from {} to {}", key, lo, hi)};
    };
    color3("floorColor", lk.floorColor);
    color3("floorAltColor", lk.floorAltColor);
    color3("groutColor", lk.groutColor);
    number("floorTile", lk.floorTile, 0.1f, 20.0f);
    color3("wallColor", lk.wallColor);
    color3("trimColor", lk.trimColor);
    color3("counterColor", lk.counterColor);
    if (look->contains("background")) lk.background = r.Color(look->at("background"), "look.background");
    color3("ambient", lk.ambient);
    color3("lightColor", lk.lightColor);
    number("lightIntensity", lk.lightIntensity, 0.0f, 10.0f);
    if (look->contains("lightAngles")) {
      auto a = r.Numbers<3>(look->at("lightAngles"), "look.lightAngles");
      lk.lightAngles = {a[0], a[1], a[2]};
    }
    number("fieldOfView", lk.fieldOfView, 10.0f, 120.0f);
  }

  const json& shelf = r.At(root, "", "shelf");
  l.shelfWidth = r.Positive(shelf, "shelf", "width");
  l.shelfHeight = r.Positive(shelf, "shelf", "height");
  l.productSpacing = r.Positive(shelf, "shelf", "productSpacing");

  const json& deps = r.Array(root, "", "departments");
  if (deps.empty()) throw LayoutError{"field 'departments' must list at least one department"};
  l.departments.clear();
  for (std::size_t i = 0; i < deps.size(); ++i) {
    const std::string path = Reader::Index("departments", i);
    StoreDepartment d;
    d.name = r.Text(deps[i], path, "name");
    d.color = glm::vec3(r.Color(r.At(deps[i], path, "color"), path + ".color"));
    const json& products = r.Array(deps[i], path, "products");
    if (products.empty()) throw LayoutError{fmt::format("field '{}.products' must list at least one product", path)};
    for (std::size_t p = 0; p < products.size(); ++p) {
      if (!products[p].is_string())
        throw LayoutError{fmt::format("field '{}' must be a text", Reader::Index(path + ".products", p))};
      d.products.push_back(products[p].get<std::string>());
    }
    l.departments.push_back(std::move(d));
  }
  auto departmentIndex = [&](const std::string& name, const std::string& where) {
    for (std::size_t i = 0; i < l.departments.size(); ++i)
      if (l.departments[i].name == name) return static_cast<int>(i);
    throw LayoutError{fmt::format("field '{}' names the unknown department '{}'", where, name)};
  };

  const json& shelves = r.Array(root, "", "shelves");
  l.shelves.clear();
  for (std::size_t i = 0; i < shelves.size(); ++i) {
    const std::string path = Reader::Index("shelves", i);
    StoreShelf s;
    s.centre = {r.Number(shelves[i], path, "x"), r.Number(shelves[i], path, "z")};
    s.length = r.Positive(shelves[i], path, "length");
    s.department = departmentIndex(r.Text(shelves[i], path, "department"), path + ".department");
    Inside(l, s.centre, path);
    l.shelves.push_back(s);
  }

  const json& man = r.At(root, "", "mannequins");
  l.mannequinDepartment = departmentIndex(r.Text(man, "mannequins", "department"), "mannequins.department");
  const json& manSpots = r.Array(man, "mannequins", "spots");
  l.mannequinSpots.clear();
  for (std::size_t i = 0; i < manSpots.size(); ++i) {
    l.mannequinSpots.push_back(r.Point(manSpots[i], Reader::Index("mannequins.spots", i)));
    Inside(l, l.mannequinSpots.back(), Reader::Index("mannequins.spots", i));
  }

  const json& counters = r.Array(root, "", "counters");
  if (counters.empty()) throw LayoutError{"field 'counters' must list at least one counter with its spot"};
  l.counters.clear();
  for (std::size_t i = 0; i < counters.size(); ++i) {
    const std::string path = Reader::Index("counters", i);
    StoreCounter c;
    c.position = {r.Number(counters[i], path, "x"), r.Number(counters[i], path, "z")};
    c.spot = r.Point(r.At(counters[i], path, "spot"), path + ".spot");
    Inside(l, c.position, path);
    Inside(l, c.spot, path + ".spot");
    l.counters.push_back(c);
  }

  auto points = [&](const std::string& key, std::vector<glm::vec2>& out) {
    const json& list = r.Array(root, "", key);
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      out.push_back(r.Point(list[i], Reader::Index(key, i)));
      Inside(l, out.back(), Reader::Index(key, i));
    }
  };
  points("coinSpots", l.coinSpots);
  points("spawnPoints", l.spawnPoints);
  const std::size_t needed = static_cast<std::size_t>(tu.maxAIPlayers) + 1;
  if (l.spawnPoints.size() < needed)
    throw LayoutError{fmt::format("field 'spawnPoints' lists {} spawn points; maxAIPlayers + 1 = {} are needed",
                                  l.spawnPoints.size(), needed)};
}

}  // namespace

bool ParseStoreLayout(const std::string& text, const std::string& fileName, StoreLayout& out, std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    error = fmt::format("{}: not valid JSON (byte {}): {}", fileName, e.byte, e.what());
    return false;
  }
  StoreLayout layout;
  try {
    Reader reader(root);
    Read(reader, layout);
  } catch (const LayoutError& e) {
    error = fmt::format("{}: {}", fileName, e.message);
    return false;
  } catch (const json::exception& e) {
    error = fmt::format("{}: {}", fileName, e.what());
    return false;
  }
  out = std::move(layout);
  return true;
}

bool LoadStoreLayout(const std::string& path, StoreLayout& out, std::string& error) {
  std::string text;
  return ReadTextFile(path, text, error) && ParseStoreLayout(text, path, out, error);
}

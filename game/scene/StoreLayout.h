#pragma once
// The store's layout and tuning values, read from assets/store.json. The
// scene builder turns it into objects; nothing else reads the file.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct StoreTuning {
  float seconds = 120;
  float spawnInterval = 50;
  float coinSpawnInterval = 10;
  bool spawnUnAvailableItems = true;
  int maxAIPlayers = 5;
  float playerSpeed = 6.5f;       // units per second, also the turn rate in radians per second
  float aiSpeed = 5.5f;
  float aiAcceleration = 24;
  float aiAngularSpeed = 540;     // degrees per second
  float aiStoppingDistance = 0.2f;
  float shopperRadius = 0.55f;
  int fps = 60;
  glm::vec3 cameraOffset{0, 11, -8.5f};  // camera position inside its rig, relative to the player
  float cameraPitch = 52;                // degrees looking down
  glm::vec4 playerRingColor{0.2f, 0.85f, 1, 1};
  std::vector<glm::vec4> aiRingColors;
};

// How the store looks. The file's "look" section and each of its fields are
// optional; absent ones keep these values. Colours are sRGB 0..1.
struct StoreLook {
  glm::vec3 floorColor{0.96f, 0.93f, 0.86f};     // the two tiles of the checker
  glm::vec3 floorAltColor{0.88f, 0.92f, 0.9f};
  glm::vec3 groutColor{0.8f, 0.78f, 0.74f};
  float floorTile = 2.0f;                          // metres per tile, > 0
  glm::vec3 wallColor{0.98f, 0.9f, 0.78f};
  glm::vec3 trimColor{0.15f, 0.65f, 0.7f};         // stripes on walls and counters
  glm::vec3 counterColor{0.93f, 0.3f, 0.32f};
  glm::vec4 background{0.99f, 0.94f, 0.84f, 1.0f}; // beyond the walls
  glm::vec3 ambient{0.52f, 0.5f, 0.53f};
  glm::vec3 lightColor{1.0f, 0.94f, 0.82f};
  float lightIntensity = 0.9f;                     // >= 0
  glm::vec3 lightAngles{55.0f, 25.0f, 0.0f};       // Euler degrees of the sun's direction
  float fieldOfView = 60.0f;                       // vertical degrees, 10..120
};

struct StoreDepartment {
  std::string name;
  glm::vec3 color{1};
  std::vector<std::string> products;  // product labels sold there
};

struct StoreShelf {
  glm::vec2 centre{0};  // x, z
  float length = 0;     // along z
  int department = 0;   // index into departments
};

struct StoreCounter {
  glm::vec2 position{0};
  glm::vec2 spot{0};  // where a shopper stands to check out
};

struct StoreLayout {
  glm::vec2 floorSize{40, 60};  // x, z; the floor is centred on the origin
  float wallHeight = 3;
  StoreTuning tuning;
  StoreLook look;
  float shelfWidth = 1.4f;
  float shelfHeight = 1.6f;
  float productSpacing = 0.8f;
  std::vector<StoreDepartment> departments;
  std::vector<StoreShelf> shelves;
  int mannequinDepartment = -1;
  std::vector<glm::vec2> mannequinSpots;
  std::vector<StoreCounter> counters;
  std::vector<glm::vec2> coinSpots;
  std::vector<glm::vec2> spawnPoints;
};

// Reads and checks the layout. On failure returns false and sets `error` to
// one line naming the file and the field ("assets/store.json: field
// 'tuning.seconds' must be a number").
// The layout file is refused past this size: the shipped one is a few KiB.
inline constexpr std::size_t kMaxStoreFileBytes = 1 << 20;

bool LoadStoreLayout(const std::string& path, StoreLayout& out, std::string& error);
bool ParseStoreLayout(const std::string& text, const std::string& fileName, StoreLayout& out, std::string& error);

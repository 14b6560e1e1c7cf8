/*
 * Answers storage permissions by trying the disk and writes shared images to it. Check creates the
 * target folder and tests it at the time of asking, so answers follow the present state of the
 * disk and even a plain query can create the folder. RequestPermission runs the same check at once
 * but queues its answer, which SendPermissionAnswer later hands to the scene object. ShareImage
 * uses the check to choose between the pictures folder and the data folder.
 */
#include "game/services/PlatformBridges.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/WallClock.h"
#include "game/services/MainThreadQueue.h"
#include "game/utilities/Base64.h"

namespace fs = std::filesystem;

namespace {

bool IsStoragePermission(const std::string& permission) {
  return permission == "android.permission.WRITE_EXTERNAL_STORAGE" ||
         permission == "android.permission.READ_EXTERNAL_STORAGE";
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// XDG_PICTURES_DIR="$HOME/..." or an absolute path, from a user-dirs file.
fs::path FromUserDirs(const fs::path& file, const std::string& home) {
  // A missing file makes the first getline fail, and the empty result sends the caller to its
  // default.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    // The prefix test comes first, so back() is never called on an empty line.
    if (line.rfind(kKey, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) return {};
      // Drops the five characters of $HOME: with home /h, the value $HOME/Pics becomes /h/Pics.
      value = home + value.substr(5);
    }
    if (fs::path(value).is_absolute()) return value;
  }
  return {};
}

// A name not yet taken in `folder`: trolley-rush-YYYYMMDD-HHMMSS[-n].png.
fs::path FreeName(const fs::path& folder) {
  const tr::DateTime t = tr::WallClock::Now();
  const std::string stem =
      fmt::format("trolley-rush-{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
  fs::path file = folder / (stem + ".png");
  // A second image within the same second gets the suffix -2, the next -3.
  for (int n = 2; fs::exists(file) && n < 1000; ++n) file = folder / fmt::format("{}-{}.png", stem, n);
  return file;
}

}  // namespace

void SendPermissionAnswer(const std::string& handler, const std::string& permission) {
  // Queued answers can run when no scene is current; they are then dropped.
  if (!tr::Scene::HasCurrent()) return;
  if (tr::GameObject* bridge = tr::Scene::Current().Find("NativeActivity", true))
    bridge->SendMessage(handler, permission);
}

DesktopPlatformBridge::DesktopPlatformBridge(fs::path pictures, fs::path dataDir,
                                             std::function<void(const std::string&)> clipboard)
    : pictures_(std::move(pictures)), dataDir_(std::move(dataDir)), clipboard_(std::move(clipboard)) {}

fs::path DesktopPlatformBridge::PicturesFolder() {
  const std::string home = Env("HOME");
  const std::string config = Env("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME wins over HOME. With neither set the result is empty, and target() becomes a
  // relative path, which Check refuses, so no folder appears in the working directory.
  const fs::path configDir = !config.empty() ? fs::path(config) : home.empty() ? fs::path() : fs::path(home) / ".config";
  if (!configDir.empty())
    if (fs::path p = FromUserDirs(configDir / "user-dirs.dirs", home); !p.empty()) return p;
  return home.empty() ? fs::path() : fs::path(home) / "Pictures";
}

DesktopPlatformBridge::Access DesktopPlatformBridge::AccessFor(const std::error_code& why) {
  if (!why) return Access::Granted;
  return why == std::errc::read_only_file_system ? Access::DeniedForever : Access::DeniedOnce;
}

DesktopPlatformBridge::Access DesktopPlatformBridge::Check(const fs::path& folder) {
  if (folder.empty() || !folder.is_absolute()) return Access::DeniedOnce;
  std::error_code ec;
  // An existing folder is not an error here, so ec is set only when the folder cannot be had.
  fs::create_directories(folder, ec);
  if (ec) return AccessFor(ec);
  // Writable: a probe folder can be made and removed again.
  const fs::path probe = folder / ".write-probe";
  fs::create_directory(probe, ec);
  if (ec) return AccessFor(ec);
  // Only making the probe decides the answer; a failed removal does not change it.
  fs::remove(probe, ec);
  return Access::Granted;
}

bool DesktopPlatformBridge::HasPermission(const std::string& permission) {
  return IsStoragePermission(permission) && Check(target()) == Access::Granted;
}

bool DesktopPlatformBridge::IsPermissionDeniedForever(const std::string& permission) {
  return IsStoragePermission(permission) && Check(target()) == Access::DeniedForever;
}

void DesktopPlatformBridge::RequestPermission(const std::string& permission) {
  // Any permission other than the two storage ones is answered as denied for good, without
  // touching the disk.
  const Access access = IsStoragePermission(permission) ? Check(target()) : Access::DeniedForever;
  const char* handler = access == Access::Granted      ? "_OnPermissionGranted"
                        : access == Access::DeniedOnce ? "_OnPermissionDeniedOnce"
                                                       : "_OnPermissionDeniedForever";
  // handler points to a string literal and can be kept as a pointer; permission is copied because
  // the caller's string may be gone when the queue runs.
  MainThreadQueue::Post([handler, permission] { SendPermissionAnswer(handler, permission); });
}

std::string DesktopPlatformBridge::ShareImage(const std::string& /*title*/, const std::string& message,
                                              const std::string& base64Png, std::string& error) {
  // Decoded before anything else, so bad image data creates neither folder nor file.
  const std::optional<std::vector<std::uint8_t>> png = Base64Decode(base64Png);
  if (!png || png->empty()) {
    error = "the image is not Base64 PNG data";
    return "";
  }
  const fs::path folder = Check(target()) == Access::Granted ? target() : dataDir_;
  const fs::path file = FreeName(folder);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // Closing flushes the buffered bytes, so the test after it catches a full disk as well as a
  // failed open or write.
  out.close();
  if (!out) {
    error = fmt::format("could not write {}", file.string());
    std::error_code ec;
    // Removes a partly written file; the ec form keeps a failed removal from throwing.
    fs::remove(file, ec);
    return "";
  }
  // Reached only once the image is on disk, so a failed share leaves the clipboard as it was.
  if (clipboard_) clipboard_(message);
  return file.string();
}

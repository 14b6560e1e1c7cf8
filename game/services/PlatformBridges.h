#pragma once
// The platform side of NativeActivity: permission checks and requests, and
// sharing an image. Permission answers are sent later, on the main thread,
// to the scene object named "NativeActivity" (see NativeActivity.h).
//
// The desktop bridge maps the storage permission to the user's pictures
// folder's "Trolley Rush" folder: granted when it exists or can be made
// and can be written; denied for good on a read-only file system; denied
// once when it cannot be written for another reason. A share writes the
// PNG there (into the data folder when the pictures folder cannot be
// written) under a time-stamped name and puts the message on the
// clipboard.
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

class IPlatformBridge {
 public:
  virtual ~IPlatformBridge() = default;
  [[nodiscard]] virtual bool HasPermission(const std::string& permission) = 0;
  [[nodiscard]] virtual bool IsPermissionDeniedForever(const std::string& permission) = 0;
  virtual void RequestPermission(const std::string& permission) = 0;
  // Shares a Base64 PNG with its texts. The file it was written to, or ""
  // when the share failed (with `error` set).
  virtual std::string ShareImage(const std::string& title, const std::string& message, const std::string& base64Png,
                                 std::string& error) = 0;
};

// Sends `handler` ("_OnPermissionGranted", ...) with `permission` to the
// object named "NativeActivity" of the current scene, if there is one.
void SendPermissionAnswer(const std::string& handler, const std::string& permission);

class DesktopPlatformBridge final : public IPlatformBridge {
 public:
  static constexpr const char* FOLDER = "Trolley Rush";
  enum class Access { Granted, DeniedOnce, DeniedForever };

  // `pictures`: the user's pictures folder (PicturesFolder()); `dataDir`:
  // where a share goes when the pictures folder cannot be written.
  // `clipboard` takes the share message (tests pass their own).
  DesktopPlatformBridge(std::filesystem::path pictures, std::filesystem::path dataDir,
                        std::function<void(const std::string&)> clipboard);

  // The pictures folder as the desktop names it: XDG_PICTURES_DIR from
  // $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else $HOME/Pictures.
  [[nodiscard]] static std::filesystem::path PicturesFolder();
  // The answer for a folder that could not be made or written (`why`).
  [[nodiscard]] static Access AccessFor(const std::error_code& why);
  // Whether `folder` exists or can be made, and can be written.
  [[nodiscard]] static Access Check(const std::filesystem::path& folder);

  bool HasPermission(const std::string& permission) override;
  bool IsPermissionDeniedForever(const std::string& permission) override;
  // Answers in the next frame through the main-thread queue.
  void RequestPermission(const std::string& permission) override;
  std::string ShareImage(const std::string& title, const std::string& message, const std::string& base64Png,
                         std::string& error) override;

  [[nodiscard]] std::filesystem::path target() const { return pictures_ / FOLDER; }

 private:
  std::filesystem::path pictures_;
  std::filesystem::path dataDir_;
  std::function<void(const std::string&)> clipboard_;
};

// Test fake: permissions as set; requests recorded and answered by Answer.
class FakePlatformBridge final : public IPlatformBridge {
 public:
  bool HasPermission(const std::string&) override { return granted; }
  bool IsPermissionDeniedForever(const std::string&) override { return deniedForever; }
  void RequestPermission(const std::string& permission) override { requests.push_back(permission); }
  std::string ShareImage(const std::string& title, const std::string& message, const std::string& base64Png,
                         std::string& error) override {
    shares.push_back({title, message, base64Png});
    if (fail) error = "the share failed";
    return fail ? "" : "shared.png";
  }
  // The platform's answer to the last request.
  void Answer(const std::string& handler) { SendPermissionAnswer(handler, requests.back()); }

  struct Share {
    std::string title, message, base64Png;
  };
  bool granted = false;
  bool deniedForever = false;
  bool fail = false;
  std::vector<std::string> requests;
  std::vector<Share> shares;
};

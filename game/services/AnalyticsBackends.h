#pragma once
// The two outside analytics services the game reports to: a social
// network's app events (which must be initialised first) and a general
// analytics service. Each has a desktop implementation that appends one
// line per event to a file in the data folder, and a fake for tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISocialEvents {
 public:
  virtual ~ISocialEvents() = default;
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  // Starts initialising; onInitComplete runs later on the main thread.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name) = 0;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void LogEvent(const std::string& name) = 0;
};

// Appends "<local time> <event>" lines to a file; with `enabled` false
// (the player opted out) nothing is written, but events are still accepted.
class EventFile {
 public:
  EventFile(std::filesystem::path file, bool enabled) : file_(std::move(file)), enabled_(enabled) {}
  void Append(const std::string& line);
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return file_; }

 private:
  std::filesystem::path file_;
  bool enabled_;
  bool warned_ = false;
};

class DesktopSocialEvents final : public ISocialEvents {
 public:
  DesktopSocialEvents(const std::filesystem::path& dataDir, bool enabled);
  bool IsInitialized() const override { return initialized_; }
  // Completes in the next frame, as a network service would.
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name) override;

 private:
  EventFile file_;
  bool initialized_ = false;
  bool initializing_ = false;
};

class DesktopAnalytics final : public IAnalytics {
 public:
  DesktopAnalytics(const std::filesystem::path& dataDir, bool enabled);
  void LogEvent(const std::string& name) override;

 private:
  EventFile file_;
};

// Test fakes: record every call; the social fake completes Init only when
// told to (CompleteInit), successfully or not.
class FakeSocialEvents final : public ISocialEvents {
 public:
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
    ++initCalls;
    pending = std::move(onInitComplete);
  }
  void ActivateApp() override { ++activations; }
  void LogAppEvent(const std::string& name) override { events.push_back(name); }
  void CompleteInit(bool success) {
    initialized = success;
    if (auto cb = std::move(pending)) cb();
  }
  bool initialized = false;
  int initCalls = 0;
  int activations = 0;
  std::vector<std::string> events;
  std::function<void()> pending;
};

class FakeAnalytics final : public IAnalytics {
 public:
  void LogEvent(const std::string& name) override { events.push_back(name); }
  std::vector<std::string> events;
};

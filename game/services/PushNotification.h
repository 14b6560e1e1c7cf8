#pragma once
// Push notifications: registers with a push service at start, keeps
// notifications that arrive in the foreground from being shown, and hands
// the custom data of a received or opened notification to the listeners
// of OnNotificationRecieved. Also tags this device with a user id and
// posts notifications to other users. The push service is an IPushService
// installed for the run; the desktop one has no service to register with:
// its notifications come from automation (the script's `push {json}`).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// A notification as far as the game reads it: its text and the sender's
// custom data (values as text; JSON values other than text as their JSON).
struct PushPayload {
  std::string body;
  std::optional<std::map<std::string, std::string>> additionalData;
};

class IPushService {
 public:
  virtual ~IPushService() = default;
  using Handler = std::function<void(const PushPayload&)>;
  // Starts the service with `appId`; `received` and `opened` run on the
  // main thread for every notification.
  virtual void Init(const std::string& appId, Handler received, Handler opened) = 0;
  // Notifications arriving in the foreground are not displayed.
  virtual void SetInFocusDisplayingNone() = 0;
  virtual void SetExternalUserId(const std::string& userId) = 0;
  // `parametersJson`: the post's parameters as a JSON object.
  virtual void PostNotification(const std::string& parametersJson, std::function<void(bool)> done) = 0;
};

// The desktop service: remembers the handlers and the user id; Deliver
// hands a notification to them; posts go to the maker's API server
// (`<apiServer>/PushNotification/post`, the parameters as the body).
class DesktopPushService final : public IPushService {
 public:
  explicit DesktopPushService(std::string apiServer) : apiServer_(std::move(apiServer)) {}
  void Init(const std::string& appId, Handler received, Handler opened) override;
  void SetInFocusDisplayingNone() override { displayInFocus_ = false; }
  void SetExternalUserId(const std::string& userId) override { userId_ = userId; }
  void PostNotification(const std::string& parametersJson, std::function<void(bool)> done) override;
  // A notification arriving (`opened`: the player opened it). Never
  // displayed while the game is in the foreground. False before Init.
  bool Deliver(const PushPayload& payload, bool opened);
  [[nodiscard]] const std::string& externalUserId() const { return userId_; }
  [[nodiscard]] bool displaysInFocus() const { return displayInFocus_; }

 private:
  std::string apiServer_;
  Handler received_, opened_;
  std::string userId_;
  bool displayInFocus_ = true;
};

class PushNotification : public tr::Component {
 public:
  using NotificationRecieved = std::function<void(const std::map<std::string, std::string>& additionalData,
                                                  const std::string& message)>;
  // The app's application identifier, sent as the buildId of requests.
  static constexpr const char* APPLICATION_ID = "org.trolleyrush.TrolleyRush";

  // Scene data: the push service's application id.
  std::string appId;
  static inline tr::Event<const std::map<std::string, std::string>&, const std::string&> OnNotificationRecieved;

  static void Install(std::unique_ptr<IPushService> service);
  static void Uninstall() { Install(nullptr); }
  [[nodiscard]] static IPushService* service();
  // The maker's API server, from the build settings (the scene sets it).
  static inline std::string apiServer;
  // Set by the builder that installed the service: it goes with the component.
  bool ownsService = false;

  // Starts the service with `appId` and both handlers, then turns off
  // display in the foreground. Once per start of the component.
  static void Init(const std::string& appId);
  // Raise OnNotificationRecieved with (additionalData, body) when the
  // payload has data and someone listens; otherwise nothing.
  static void HandleNotificationReceived(const PushPayload& notification);
  static void HandleNotificationOpened(const PushPayload& notification);
  static void SetUserId(const std::string& userId);
  // Asks the push service to post `content` (language -> text) to `userId`.
  static void SendNotification(const std::string& userId, const std::map<std::string, std::string>& content,
                               std::function<void(bool)> success);
  // POSTs {"buildId","userId","key","value","message"} as JSON to
  // "<apiServer>/PushNotification/send"; response(true) on a 2xx answer,
  // response(false) with a log line on a network error or an error status.
  // Run it as a routine.
  static tr::Routine SendNotification(std::string userId, std::string key, std::string value, std::string message,
                                      std::function<void(bool)> response);
  // The body SendNotification posts, exactly.
  [[nodiscard]] static std::string PostNVM(const std::string& userId, const std::string& key, const std::string& value,
                                           const std::string& message);
  // Parses a notification as the script writes it: {"body": text,
  // "additionalData": object (optional), "opened": bool (optional)}. Why
  // it is unusable, or "".
  [[nodiscard]] static std::string ParsePayload(const std::string& json, PushPayload& out, bool& opened);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

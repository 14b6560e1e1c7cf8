/*
 * Holds one installed push service and one registered component in function-local statics, which
 * the static methods reach without an object. A component registers in Awake, and Start then hands
 * the service two handlers that both end in Raise, the one place where the event fires. Outgoing
 * messages take two routes: through the installed service as a parameter object, or directly to
 * the API server as a routine. ParsePayload turns script text into the same payload type that
 * Deliver passes to the handlers.
 */
#include "game/services/PushNotification.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "game/utilities/InstanceRegistry.h"

namespace {
// Returned by reference so that Install can replace the pointer; being local to the function, it
// is built on first use, whatever the start-up order of other globals.
std::unique_ptr<IPushService>& Service() {
  static std::unique_ptr<IPushService> s;
  return s;
}
tr::Ref<PushNotification>& Registered() {
  static tr::Ref<PushNotification> r;
  return r;
}
// Applied to connecting and to reading separately, so one request may last longer than this in
// total.
constexpr double kTimeoutSeconds = 5.0;

// `server` + `path`, without a doubled slash.
std::string At(std::string server, const char* path) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  // "host//" with "/PushNotification/send" gives "host/PushNotification/send"; an empty server
  // leaves the bare path.
  return server + path;
}

void Raise(const PushPayload& notification) {
  // A text-only notification is dropped here, while data that is present but empty still raises
  // the event.
  if (!notification.additionalData || PushNotification::OnNotificationRecieved.empty()) return;
  PushNotification::OnNotificationRecieved(*notification.additionalData, notification.body);
}
}  // namespace

void DesktopPushService::Init(const std::string& /*appId*/, Handler received, Handler opened) {
  received_ = std::move(received);
  opened_ = std::move(opened);
}

bool DesktopPushService::Deliver(const PushPayload& payload, bool opened) {
  const Handler& handler = opened ? opened_ : received_;
  // Calling an empty std::function would throw. True means only that a handler ran; Raise may
  // still have dropped the payload.
  if (!handler) return false;
  handler(payload);
  return true;
}

void DesktopPushService::PostNotification(const std::string& parametersJson, std::function<void(bool)> done) {
  tr::HttpRequest request{.method = tr::HttpMethod::Post,
                          .url = At(apiServer_, "/PushNotification/post"),
                          .body = parametersJson,
                          .connectTimeout = kTimeoutSeconds,
                          .readTimeout = kTimeoutSeconds};
  // The callback owns `done` and captures no `this`, so it doesn't need the service to exist when
  // the answer comes.
  tr::Http::Send(std::move(request), [done = std::move(done)](const tr::HttpResponse& r) {
    if (!r.succeeded()) tr::Log::Line("Push: posting a notification failed: {}", r.ok ? std::to_string(r.status) : r.error);
    if (done) done(r.succeeded());
  });
}

// The assignment destroys the previous service, so a pointer obtained earlier from service() must
// not be kept across this call.
void PushNotification::Install(std::unique_ptr<IPushService> service) { Service() = std::move(service); }
IPushService* PushNotification::service() { return Service().get(); }

void PushNotification::Awake() { RegisterInstance(Registered(), *this); }

void PushNotification::Start() {
  // Needs Awake to have run first; a component that isn't the registered one leaves the service
  // alone.
  if (Registered() == this) Init(appId);
}

void PushNotification::OnDestroy() {
  if (ownsService) Uninstall();
}

void PushNotification::Init(const std::string& appId) {
  IPushService* s = service();
  if (s == nullptr) return;
  // Both handlers are static functions, so the service holds no pointer to a component.
  s->Init(appId, &HandleNotificationReceived, &HandleNotificationOpened);
  s->SetInFocusDisplayingNone();
}

void PushNotification::HandleNotificationReceived(const PushPayload& notification) { Raise(notification); }
void PushNotification::HandleNotificationOpened(const PushPayload& notification) { Raise(notification); }

void PushNotification::SetUserId(const std::string& userId) {
  // Without a service the id is dropped, not kept for one installed later.
  if (IPushService* s = service()) s->SetExternalUserId(userId);
}

void PushNotification::SendNotification(const std::string& userId, const std::map<std::string, std::string>& content,
                                        std::function<void(bool)> success) {
  IPushService* s = service();
  if (s == nullptr) {
    if (success) success(false);
    return;
  }
  // User "u1" with "en" -> "Hi" gives {"contents":{"en":"Hi"},"include_external_user_ids":["u1"]}:
  // the inner braces make a one-element array.
  const nlohmann::ordered_json parameters = {{"contents", content}, {"include_external_user_ids", {userId}}};
  s->PostNotification(parameters.dump(), std::move(success));
}

std::string PushNotification::PostNVM(const std::string& userId, const std::string& key, const std::string& value,
                                      const std::string& message) {
  const nlohmann::ordered_json body = {
      {"buildId", APPLICATION_ID}, {"userId", userId}, {"key", key}, {"value", value}, {"message", message}};
  // With `replace`, invalid UTF-8 becomes the replacement character instead of making dump throw.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The strings are taken by value because the routine outlives the call once it suspends;
// references could dangle by then.
tr::Routine PushNotification::SendNotification(std::string userId, std::string key, std::string value,
                                               std::string message, std::function<void(bool)> response) {
  const tr::HttpRequest request{.method = tr::HttpMethod::Post,
                                .url = At(apiServer, "/PushNotification/send"),
                                .headers = {{"Content-Type", "application/json"}},
                                .body = PostNVM(userId, key, value, message),
                                .contentType = "application/json",
                                .connectTimeout = kTimeoutSeconds,
                                .readTimeout = kTimeoutSeconds};
  const tr::HttpResponse r = co_await tr::Http::Request(request);
  if (!r.succeeded()) {
    tr::Log::Line("Push: the send request failed: {}", r.ok ? "HTTP status " + std::to_string(r.status) : r.error);
    if (response) response(false);
    co_return;
  }
  if (response) response(true);
}

std::string PushNotification::ParsePayload(const std::string& json, PushPayload& out, bool& opened) {
  // With exceptions switched off, malformed text yields a discarded value, which the next test
  // catches.
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "the notification must be a JSON object";
  PushPayload p;
  if (auto body = j.find("body"); body != j.end()) {
    if (!body->is_string()) return "'body' must be a text";
    p.body = body->get<std::string>();
  }
  // A null counts as absent, unlike a null 'body', which is rejected.
  if (auto data = j.find("additionalData"); data != j.end() && !data->is_null()) {
    if (!data->is_object()) return "'additionalData' must be an object";
    std::map<std::string, std::string> values;
    // {"n":5,"t":"a"} becomes "5" and "a"; dumping the text value too would put quotes around it.
    for (const auto& [k, v] : data->items()) values[k] = v.is_string() ? v.get<std::string>() : v.dump();
    p.additionalData = std::move(values);
  }
  opened = false;
  if (auto o = j.find("opened"); o != j.end()) {
    if (!o->is_boolean()) return "'opened' must be true or false";
    opened = o->get<bool>();
  }
  // Assigned only after every check, so a rejected notification leaves `out` as it was.
  out = std::move(p);
  return "";
}

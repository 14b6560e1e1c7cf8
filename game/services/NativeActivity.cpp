/*
 * Links game code to the installed platform bridge. The static calls turn an enum member into its
 * permission text and pass it on, while answers come back as messages to one named scene object,
 * whose handlers raise the events. The bridge is held apart from the component, so the static
 * calls work even with no such object in the scene.
 */
#include "game/services/NativeActivity.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
std::unique_ptr<IPlatformBridge>& Bridge() {
  static std::unique_ptr<IPlatformBridge> b;
  return b;
}

// Indexed by the enum's value, so the order must match AndroidPermission exactly: CAMERA is 5 and
// picks the sixth name. Add or move members in both places.
constexpr std::array<const char*, 24> kNames{
    "ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "ADD_VOICEMAIL",   "BODY_SENSORS",        "CALL_PHONE",
    "CAMERA",                 "GET_ACCOUNTS",         "PROCESS_OUTGOING_CALLS", "READ_CALENDAR", "READ_CALL_LOG",
    "READ_CONTACTS",          "READ_EXTERNAL_STORAGE", "READ_PHONE_STATE", "READ_SMS",           "RECEIVE_MMS",
    "RECEIVE_SMS",            "RECEIVE_WAP_PUSH",     "RECORD_AUDIO",    "SEND_SMS",            "USE_SIP",
    "WRITE_CALENDAR",         "WRITE_CALL_LOG",       "WRITE_CONTACTS",  "WRITE_EXTERNAL_STORAGE"};
}  // namespace

void NativeActivity::Install(std::unique_ptr<IPlatformBridge> bridge) { Bridge() = std::move(bridge); }
IPlatformBridge* NativeActivity::bridge() { return Bridge().get(); }

void NativeActivity::Awake() {
  if (Instance && Instance != this) {
    // Returning here keeps the duplicate from taking over Instance or registering handlers.
    tr::Destroy(gameObject());
    return;
  }
  Instance = tr::Ref<NativeActivity>(*this);
  gameObject().SetName(OBJECT_NAME);
  tr::DontDestroyOnLoad(gameObject());
  OnMessage<std::string>("_OnPermissionGranted", [this](const std::string& p) { _OnPermissionGranted(p); });
  OnMessage<std::string>("_OnPermissionDeniedOnce", [this](const std::string& p) { _OnPermissionDeniedOnce(p); });
  OnMessage<std::string>("_OnPermissionDeniedForever",
                         [this](const std::string& p) { _OnPermissionDeniedForever(p); });
}

std::string NativeActivity::GetPermissionString(AndroidPermission permittion) {
  // at() throws for a value outside the enum.
  return std::string("android.permission.") + kNames.at(static_cast<std::size_t>(permittion));
}

bool NativeActivity::IsPermitted(AndroidPermission permission) {
  IPlatformBridge* b = bridge();
  return b != nullptr && b->HasPermission(GetPermissionString(permission));
}

bool NativeActivity::IsPermissionDeniedForever(AndroidPermission permission) {
  IPlatformBridge* b = bridge();
  // False without a bridge, just as IsPermitted is, so false from both does not promise that a
  // request gets an answer.
  return b != nullptr && b->IsPermissionDeniedForever(GetPermissionString(permission));
}

void NativeActivity::RequestPremission(AndroidPermission permission) {
  if (IPlatformBridge* b = bridge()) b->RequestPermission(GetPermissionString(permission));
}

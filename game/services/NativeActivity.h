#pragma once
// The bridge to the platform's run-time permissions and image sharing. One
// bridge lives per run, on a scene object named "NativeActivity" that
// survives loads: the platform addresses its permission answers to that
// object by name (the messages "_OnPermissionGranted",
// "_OnPermissionDeniedOnce" and "_OnPermissionDeniedForever", each with the
// permission text), and the bridge raises the matching event. A second
// bridge (the copy a reload builds) removes its own object.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/services/PlatformBridges.h"

// The permission text sent to the platform is "android.permission."
// followed by the member's name.
enum class AndroidPermission {
  ACCESS_COARSE_LOCATION,
  ACCESS_FINE_LOCATION,
  ADD_VOICEMAIL,
  BODY_SENSORS,
  CALL_PHONE,
  CAMERA,
  GET_ACCOUNTS,
  PROCESS_OUTGOING_CALLS,
  READ_CALENDAR,
  READ_CALL_LOG,
  READ_CONTACTS,
  READ_EXTERNAL_STORAGE,
  READ_PHONE_STATE,
  READ_SMS,
  RECEIVE_MMS,
  RECEIVE_SMS,
  RECEIVE_WAP_PUSH,
  RECORD_AUDIO,
  SEND_SMS,
  USE_SIP,
  WRITE_CALENDAR,
  WRITE_CALL_LOG,
  WRITE_CONTACTS,
  WRITE_EXTERNAL_STORAGE,
};

class NativeActivity : public tr::Component {
 public:
  static constexpr const char* OBJECT_NAME = "NativeActivity";
  static inline tr::Ref<NativeActivity> Instance;
  // Raised with the permission text, in subscription order.
  static inline tr::Event<const std::string&> OnPermissionGranted;
  static inline tr::Event<const std::string&> OnPermissionDeniedOnce;
  static inline tr::Event<const std::string&> OnPermissionDeniedForever;

  // The platform in use (process-wide; the scene installs the desktop one
  // unless one is installed already, as tests do). Without one nothing is
  // permitted, requests go unanswered and shares fail.
  static void Install(std::unique_ptr<IPlatformBridge> bridge);
  static void Uninstall() { Install(nullptr); }
  [[nodiscard]] static IPlatformBridge* bridge();

  [[nodiscard]] static bool IsPermitted(AndroidPermission permission);
  [[nodiscard]] static bool IsPermissionDeniedForever(AndroidPermission permission);
  // Returns at once; the answer arrives later through the object's messages.
  static void RequestPremission(AndroidPermission permission);
  [[nodiscard]] static std::string GetPermissionString(AndroidPermission permittion);

  void _OnPermissionGranted(const std::string& permission) { OnPermissionGranted(permission); }
  void _OnPermissionDeniedOnce(const std::string& permission) { OnPermissionDeniedOnce(permission); }
  void _OnPermissionDeniedForever(const std::string& permission) { OnPermissionDeniedForever(permission); }

 protected:
  void Awake() override;
};

// Sharing a screenshot: the three permission answers on the fake
// platform, the one bridge per run, the desktop bridge's folders and files,
// and the menu's Share button on the real store.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/game_flow/Messages.h"
#include "game/game_flow/PopUp.h"
#include "game/services/AnalyticsService.h"
#include "game/services/MainThreadQueue.h"
#include "game/services/NativeActivity.h"
#include "game/services/ShareAPI.h"
#include "game/services/SocialService.h"
#include "game/utilities/Base64.h"
#include "tests/game/ServicesStoreTest.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr const char* kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

// A frame of 6 x 4 pixels whose red channel counts up.
bool FakeFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  // 6 x 4 pixels of 3 bytes make 72 bytes.
  width = 6;
  height = 4;
  rgb.assign(static_cast<std::size_t>(width * height * 3), 0);
  // Red takes the byte offset of its pixel, 0, 3, 6 up to 69, so all 24 pixels differ and fit a
  // byte. The first row starts at 0 and the second at 18, so a flipped or shifted picture can't
  // compare equal.
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = static_cast<std::uint8_t>(i);
  return true;
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
// Asks for three channels whatever the PNG holds, so the result compares byte for byte with a
// captured frame. If decoding fails, rgb stays empty and the caller's comparison fails instead of
// reading through a null pointer.
Decoded DecodePng(const std::vector<std::uint8_t>& png) {
  Decoded d;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.width, &d.height, &channels, 3);
  if (pixels != nullptr) d.rgb.assign(pixels, pixels + d.width * d.height * 3);
  stbi_image_free(pixels);
  return d;
}

// One bridge and one social service in a small world, with the camera replaced by FakeFrame. The
// fake belongs to NativeActivity once installed, and the bridge pointer is good only until
// Uninstall.
class ShareTest : public ::testing::Test {
 protected:
  ShareTest() {
    auto fake = std::make_unique<FakePlatformBridge>();
    // Taken before the move, which empties the unique_ptr.
    bridge = fake.get();
    NativeActivity::Install(std::move(fake));
    tr::CreateGameObject("Bridge").AddComponent<NativeActivity>();
    social = &tr::CreateGameObject("Social").AddComponent<SocialService>();
    social->capture = FakeFrame;
    social->onPermissionDialog.Add([this] { ++dialogs; });
    world.Frame();
  }
  // This body runs before the members are destroyed, so the bridge is uninstalled while the world
  // still exists.
  ~ShareTest() override { NativeActivity::Uninstall(); }

  tr::test::TestWorld world;
  FakePlatformBridge* bridge = nullptr;
  SocialService* social = nullptr;
  int dialogs = 0;
};

// With the permission held, nothing is asked and the share waits only for the end of the frame.
// The text sent to the bridge is then taken apart again, Base64 to PNG to pixels.
TEST_F(ShareTest, HeldPermissionSharesTheFinishedFrameAsBase64PngWithTheShareTexts) {
  bridge->granted = true;
  SocialService::Share(true);
  EXPECT_TRUE(bridge->shares.empty()) << "the frame is read at its end";
  world.Frame();
  ASSERT_EQ(bridge->shares.size(), 1u);
  EXPECT_TRUE(bridge->requests.empty());
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(bridge->shares[0].title, "#VantrelGame");
  EXPECT_EQ(bridge->shares[0].message, "Hey!! Download this awesome game now!! #VantrelGame");
  const auto png = Base64Decode(bridge->shares[0].base64Png);
  ASSERT_TRUE(png);
  Decoded d = DecodePng(*png);
  std::vector<std::uint8_t> expected;
  int w = 0, h = 0;
  // The same generator gives the expected pixels; PNG loses nothing, so they must match exactly.
  FakeFrame(expected, w, h);
  EXPECT_EQ(d.width, 6);
  EXPECT_EQ(d.height, 4);
  EXPECT_EQ(d.rgb, expected);
  EXPECT_EQ(social->lastShare, "shared.png");

  // The fake still records a failing attempt, so the list grows to 2 although no new file name
  // comes back.
  bridge->fail = true;
  SocialService::Share(false);
  world.Frame();
  EXPECT_EQ(bridge->shares.size(), 2u);
  EXPECT_EQ(social->lastShare, "shared.png") << "a failed share leaves the last one";
}

// Without a held permission, Share asks at once and the answer decides. Granted shares, denied
// once shows the dialog in place of a share, and denied forever shares without the dialog.
TEST_F(ShareTest, EachPermissionAnswerSharesOrExplainsOnce) {
  const struct {
    const char* answer;
    int shares;
    int dialogs;
  } cases[] = {
      {"_OnPermissionGranted", 1, 0},
      {"_OnPermissionDeniedOnce", 0, 1},
      {"_OnPermissionDeniedForever", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The three answers run on one fixture, so what the last one recorded is cleared first.
    bridge->shares.clear();
    bridge->requests.clear();
    dialogs = 0;
    SocialService::Share(true);
    ASSERT_EQ(bridge->requests, std::vector<std::string>{kStorage});
    world.Frame();
    EXPECT_TRUE(bridge->shares.empty()) << "nothing before the answer";
    bridge->Answer(c.answer);
    // The answer alone doesn't share yet: the frame has to end before its pixels can be read.
    world.Frame();
    EXPECT_EQ(bridge->shares.size(), static_cast<std::size_t>(c.shares));
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(bridge->requests.size(), 1u) << "no answer asks again by itself";
  }
}

TEST_F(ShareTest, ASecondBridgeRemovesItselfAndTheFirstKeepsAnswering) {
  NativeActivity* first = NativeActivity::Instance.get();
  ASSERT_NE(first, nullptr);
  // The fixture made this object as "Bridge"; the component has renamed it.
  EXPECT_EQ(first->gameObject().name(), "NativeActivity");
  tr::GameObject& second = tr::CreateGameObject("Bridge");
  second.AddComponent<NativeActivity>();
  // A Ref turns false when its object is destroyed. The plain reference can't be used for that
  // check, as it dangles once the frame has removed the copy.
  const tr::Ref<tr::GameObject> copy(second);
  world.Frame();
  EXPECT_FALSE(copy) << "the copy is gone";
  EXPECT_EQ(NativeActivity::Instance.get(), first);
  int granted = 0;
  // The listener writes to a local variable, so it's removed by its token before the test ends;
  // the event itself is static and outlives it.
  const auto token = NativeActivity::OnPermissionGranted.Add([&](const std::string& p) {
    EXPECT_EQ(p, kStorage);
    ++granted;
  });
  SocialService::Share(true);
  // No frame runs between the answer and the count, so the event is raised inside this call. One
  // call, not two, shows that a single bridge passes it on.
  bridge->Answer("_OnPermissionGranted");
  NativeActivity::OnPermissionGranted.Remove(token);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(NativeActivity::GetPermissionString(AndroidPermission::ACCESS_COARSE_LOCATION),
            "android.permission.ACCESS_COARSE_LOCATION");
}

TEST(DesktopBridgeTest, WritesThePngIntoThePicturesFolderOrTheDataFolder) {
  tr::test::TestWorld world;
  // The clock is fixed because file names are made from it: 2026-05-06 07:08:09 becomes
  // 20260506-070809.
  tr::WallClock::Set({2026, 5, 6, 7, 8, 9});
  const std::filesystem::path pictures = world.dataDir() / "Pictures";
  std::vector<std::string> clipboard;
  DesktopPlatformBridge desktop(pictures, world.dataDir(), [&](const std::string& t) { clipboard.push_back(t); });
  // Asking is what makes the folder: nothing has been shared yet when its existence is checked
  // below.
  EXPECT_TRUE(desktop.HasPermission(kStorage)) << "a folder that can be made counts as granted";
  EXPECT_FALSE(desktop.HasPermission("android.permission.CAMERA"));
  EXPECT_TRUE(std::filesystem::is_directory(pictures / "Trolley Rush"));

  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  FakeFrame(rgb, w, h);
  std::string error;
  // The PNG as ShareAPI makes it.
  NativeActivity::Install(std::make_unique<DesktopPlatformBridge>(pictures, world.dataDir(),
                                                                  [&](const std::string& t) { clipboard.push_back(t); }));
  // Goes the whole way from raw pixels through ShareAPI to the installed bridge, a second one with
  // the same folders and clipboard list as the local one.
  const std::string file = ShareAPI::ShareImage("t", "the message", rgb, w, h);
  NativeActivity::Uninstall();
  EXPECT_EQ(file, (pictures / "Trolley Rush" / "trolley-rush-20260506-070809.png").string());
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Decoded d = DecodePng(bytes);
  EXPECT_EQ(d.width, w);
  EXPECT_EQ(d.height, h);
  EXPECT_EQ(clipboard, std::vector<std::string>{"the message"});
  // The clock hasn't moved and the first file is still there, so the name gets "-2". The message
  // goes to the clipboard too, which is why the list was compared before this call.
  EXPECT_EQ(desktop.ShareImage("t", "m", Base64Encode(bytes), error),
            (pictures / "Trolley Rush" / "trolley-rush-20260506-070809-2.png").string())
      << "a second share in the same second takes the next name";
  // Text that doesn't decode gives an empty path and fills the error.
  EXPECT_EQ(desktop.ShareImage("t", "m", "not base64!", error), "");
  EXPECT_FALSE(error.empty());

  // A pictures folder that cannot be made (its parent is a file): asked
  // once, and a share anyway goes into the data folder.
  std::ofstream(world.dataDir() / "file").put('x');
  // The empty braces give this bridge no clipboard function, so its share has to work without one.
  DesktopPlatformBridge blocked(world.dataDir() / "file" / "Pictures", world.dataDir(), {});
  EXPECT_FALSE(blocked.HasPermission(kStorage));
  EXPECT_FALSE(blocked.IsPermissionDeniedForever(kStorage));
  // In the data folder the file lies directly, without the "Trolley Rush" folder, and needs no
  // "-2", since the name is still free there.
  EXPECT_EQ(blocked.ShareImage("t", "m", Base64Encode(bytes), error),
            (world.dataDir() / "trolley-rush-20260506-070809.png").string());
  // The error met on the folder decides which refusal is reported: a read-only file system counts
  // as final, missing rights as a refusal that may be asked about again.
  EXPECT_EQ(DesktopPlatformBridge::AccessFor(std::make_error_code(std::errc::read_only_file_system)),
            DesktopPlatformBridge::Access::DeniedForever);
  EXPECT_EQ(DesktopPlatformBridge::AccessFor(std::make_error_code(std::errc::permission_denied)),
            DesktopPlatformBridge::Access::DeniedOnce);
}

TEST(DesktopBridgeTest, ThePicturesFolderComesFromTheUserDirsFileOrHome) {
  tr::test::TestWorld world;
  // Copied into a string, since a later setenv may invalidate the pointer that getenv returned.
  // The pointer of the second variable is kept only to tell unset from empty.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string config = oldConfig ? oldConfig : "";
  // The config folder is the test's own and has no user-dirs.dirs yet, so the first lookup falls
  // back to Pictures under HOME. That check has to come before the file is written.
  setenv("HOME", "/home/ann", 1);
  setenv("XDG_CONFIG_HOME", world.dataDir().c_str(), 1);
  EXPECT_EQ(DesktopPlatformBridge::PicturesFolder(), "/home/ann/Pictures");
  // The temporary stream closes at the end of this statement, so the file is complete when it's
  // read. The comment and the desktop entry must be passed over, and $HOME replaced by its value.
  std::ofstream(world.dataDir() / "user-dirs.dirs") << "# a comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(DesktopPlatformBridge::PicturesFolder(), "/home/ann/Bilder");
  setenv("HOME", oldHome.c_str(), 1);
  // The environment belongs to the whole process, so later tests would see these values. A
  // variable that wasn't set is removed again and not left empty.
  if (oldConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

// The menu's Share button on the shipped store.
class ShareStoreTest : public store_test::ServicesStoreTest {
 protected:
  ShareStoreTest() {
    auto fake = std::make_unique<FakePlatformBridge>();
    bridge = fake.get();
    NativeActivity::Install(std::move(fake));
    LoadStore(store_test::ShippedLayout());
    // Only possible after LoadStore, as the service comes with the loaded store.
    SocialService::Instance->capture = FakeFrame;
  }
  ~ShareStoreTest() override { NativeActivity::Uninstall(); }
  FakePlatformBridge* bridge = nullptr;
};

// Walks through two refusals: the first is answered with Submit, labelled ACCEPT, which asks
// again, and the second with Cancel, labelled SHARE ANYWAY, which shares without the permission.
TEST_F(ShareStoreTest, ARefusalExplainsAndShareAnywayShares) {
  Click("Share");
  EXPECT_EQ(AnalyticsService::analyticsSent().back(), "share_button_clicked");
  ASSERT_EQ(bridge->requests.size(), 1u);
  bridge->Answer("_OnPermissionDeniedOnce");
  // Time for the pop-up to open; the waits after each click and answer let it close or open again
  // before the next step.
  world.Seconds(0.5);
  ASSERT_TRUE(PopUp::Instance->IsOpen());
  EXPECT_EQ(PopUp::Instance->details->text, Messages::need_write_permission);
  EXPECT_EQ(PopUp::Instance->submitTextValue->text, "ACCEPT");
  EXPECT_EQ(PopUp::Instance->cancelTextValue->text, "SHARE ANYWAY");
  Click("Submit");
  world.Seconds(0.5);
  EXPECT_EQ(bridge->requests.size(), 2u) << "ACCEPT asks again";
  bridge->Answer("_OnPermissionDeniedOnce");
  world.Seconds(0.5);
  Click("Cancel");
  world.Seconds(0.5);
  ASSERT_EQ(bridge->shares.size(), 1u) << "SHARE ANYWAY shares";
  // Still the two requests from before: sharing anyway doesn't ask a third time.
  EXPECT_EQ(bridge->requests.size(), 2u);
  EXPECT_EQ(SocialService::Instance->lastShare, "shared.png");
}

}  // namespace

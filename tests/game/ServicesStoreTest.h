#pragma once
// The shipped store with fake analytics, driven through its buttons: the
// base of the game services' and sharing's store tests.
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/services/AnalyticsService.h"
#include "tests/game/StoreFixture.h"

namespace store_test {

class ServicesStoreTest : public StoreTest {
 protected:
  ServicesStoreTest() : StoreTest({.ui = true, .physics = true, .navigation = true, .animation = true}, 3) {
    AnalyticsService::Install(std::make_unique<FakeSocialEvents>(), std::make_unique<FakeAnalytics>());
  }
  ~ServicesStoreTest() override { AnalyticsService::Uninstall(); }

  // Presses and releases the active button named `name`, over two frames.
  void Click(const std::string& name) {
    glm::vec2 c;
    ui().RebuildLayout();
    ASSERT_TRUE(ui().FindButton(name, c)) << name;
    tr::Input::PushPointerMove(c);
    tr::Input::PushPointerDown(c);
    tr::Input::PushPointerUp(c);
    world.Frames(2);
  }
};

}  // namespace store_test

#pragma once
// The shipped store with fake analytics, driven through its buttons: the
// base of the game services' and sharing's store tests.
#include <string>

#include "game/services/AnalyticsService.h"
#include "tests/game/StoreFixture.h"

namespace store_test {

class ServicesStoreTest : public StoreTest {
 protected:
  ServicesStoreTest() : StoreTest({.ui = true, .physics = true, .navigation = true, .animation = true}, 3) {
    AnalyticsService::Install(std::make_unique<FakeSocialEvents>(), std::make_unique<FakeAnalytics>());
  }
  ~ServicesStoreTest() override { AnalyticsService::Uninstall(); }

  // The store fixture's click, which must find its button.
  void Click(const std::string& name) { ASSERT_TRUE(StoreTest::Click(name)) << name; }
};

}  // namespace store_test

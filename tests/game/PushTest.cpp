// Push notifications: what reaches the listeners, the script's notation,
// and the send request to the maker's API server against a loopback server.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "game/services/PushNotification.h"
#include "tests/support/TestWorld.h"

namespace {

using Data = std::map<std::string, std::string>;

class PushTest : public ::testing::Test {
 protected:
  PushTest() {
    auto desktop = std::make_unique<DesktopPushService>("http://127.0.0.1:1");
    // The raw pointer is taken before the move, since Install takes ownership and leaves the
    // unique_ptr empty.
    service = desktop.get();
    PushNotification::Install(std::move(desktop));
    tr::CreateGameObject("Push").AddComponent<PushNotification>().appId = "push-app";
    world.Frame();
  }
  // The installed service and the listener list are static and outlive the fixture. The listeners
  // must be cleared because they capture local variables of the test body by reference.
  ~PushTest() override {
    PushNotification::Uninstall();
    PushNotification::OnNotificationRecieved.Clear();
  }
  tr::test::TestWorld world;
  DesktopPushService* service = nullptr;
};

TEST_F(PushTest, OnlyNotificationsWithDataReachListenersAndNoneIsShown) {
  EXPECT_FALSE(service->displaysInFocus()) << "nothing is displayed while the game is in the foreground";
  EXPECT_TRUE(service->Deliver({"nobody listens", Data{{"k", "v"}}}, false)) << "ignored without a listener";
  std::vector<std::pair<Data, std::string>> heard;
  PushNotification::OnNotificationRecieved.Add(
      [&](const Data& data, const std::string& message) { heard.emplace_back(data, message); });
  // No data and empty data are different cases: std::nullopt raises nothing, while the empty map
  // delivered below still reaches the listener. Three deliveries therefore give two entries.
  service->Deliver({"text only", std::nullopt}, false);
  EXPECT_TRUE(heard.empty()) << "a notification without data raises nothing";
  service->Deliver({"hello", Data{{"gift", "25"}}}, false);
  service->Deliver({"opened", Data{}}, true);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, (Data{{"gift", "25"}}));
  EXPECT_EQ(heard[0].second, "hello");
  EXPECT_EQ(heard[1].second, "opened");
  PushNotification::SetUserId("ann");
  EXPECT_EQ(service->externalUserId(), "ann");
}

// ParsePayload returns an error text that is empty on success. Values become strings, so 3 turns
// into "3" and a nested object into its JSON text, and a null additionalData counts as absent.
TEST(PushPayloadTest, TheScriptNotationIsCheckedBeforeItIsDelivered) {
  const struct {
    const char* json;
    bool ok;
    std::optional<Data> data;
    bool opened;
  } cases[] = {
      {R"({"body":"hi","additionalData":{"a":"x","n":3,"o":{"k":true}}})", true,
       Data{{"a", "x"}, {"n", "3"}, {"o", R"({"k":true})"}}, false},
      {R"({"body":"hi","opened":true})", true, std::nullopt, true},
      {R"({"body":"hi","additionalData":null})", true, std::nullopt, false},
      {R"({"body":3})", false, std::nullopt, false},
      {R"({"additionalData":[1]})", false, std::nullopt, false},
      {R"({"opened":"yes"})", false, std::nullopt, false},
      {R"([1,2])", false, std::nullopt, false},
      {R"({"body":)", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    PushPayload p;
    // Declared anew for each case, so a value left by one row cannot pass for the result of the
    // next.
    bool opened = false;
    EXPECT_EQ(PushNotification::ParsePayload(c.json, p, opened).empty(), c.ok);
    // A rejected text promises nothing about the two outputs, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(p.additionalData, c.data);
    EXPECT_EQ(opened, c.opened);
  }
}

// The maker's API server on a loopback port: records what arrives and
// answers with `status`.
class PushSendTest : public ::testing::Test {
 protected:
  PushSendTest() : world({.http = true}) {
    server.set_tcp_nodelay(true);
    server.Post("/PushNotification/send", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a thread of the server, not on the test's, hence the lock around the
      // recorded data.
      std::lock_guard lock(mutex);
      bodies.push_back(req.body);
      contentTypes.push_back(req.get_header_value("Content-Type"));
      contentTypeCount = req.get_header_value_count("Content-Type");
      res.status = status;
    });
    // Binding comes before the thread starts, so the port is known here. The loop after the
    // thread's start waits until the server runs, so that neither a request nor stop() can come
    // too early.
    port = server.bind_to_any_port("127.0.0.1");
    serverThread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    owner = &tr::CreateGameObject("Sender").AddComponent<PushNotification>();
  }
  ~PushSendTest() override {
    // stop() makes listen_after_bind return; without it join would wait forever. The thread has to
    // be joined before the member is destroyed, because destroying a joinable std::thread ends the
    // program.
    server.stop();
    serverThread.join();
    PushNotification::apiServer.clear();
  }
  // Sends and runs frames until the answer (bounded by the HTTP timeouts).
  std::optional<bool> Send(const std::string& apiServer) {
    PushNotification::apiServer = apiServer;
    // Stays empty until the callback runs, so a request that is not answered can be told from one
    // answered with false.
    std::optional<bool> outcome;
    owner->StartRoutine(PushNotification::SendNotification("bob", "gift", "25", "Héllo \"Bob\"",
                                                           [&](bool ok) { outcome = ok; }));
    for (int i = 0; i < 20 && !outcome; ++i) {
      // Waits up to six seconds for the HTTP workers, then runs a frame in which the routine can
      // pick up the result. After 20 rounds without an answer the loop gives up.
      tr::HttpSystem::current()->WaitForWorkers(std::chrono::milliseconds(6000));
      world.Frame();
    }
    return outcome;
  }

  tr::test::TestWorld world;
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  std::mutex mutex;
  int status = 200;
  std::vector<std::string> bodies, contentTypes;
  std::size_t contentTypeCount = 0;
  PushNotification* owner = nullptr;
};

TEST_F(PushSendTest, PostsThePostNvmBytesAndAnErrorStatusEndsWithFalse) {
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(Send(url), std::optional<bool>(true));
  ASSERT_EQ(bodies.size(), 1u);
  // Compared as one string, so the order of the keys, the escaped quotes and the unescaped UTF-8
  // letter all count.
  EXPECT_EQ(bodies[0], R"({"buildId":"org.trolleyrush.TrolleyRush","userId":"bob","key":"gift","value":"25",)"
                       R"("message":"Héllo \"Bob\""})");
  EXPECT_EQ(contentTypes[0], "application/json");
  // A second Content-Type header, for example one added by the HTTP library, would make this 2.
  EXPECT_EQ(contentTypeCount, 1u);

  status = 500;
  world.ClearLog();
  // The server knows only the exact path, so a doubled slash would miss the handler: bodies would
  // stay at 1 and the status would not be 500.
  EXPECT_EQ(Send(url + "/"), std::optional<bool>(false));
  EXPECT_EQ(bodies.size(), 2u) << "one trailing slash of the setting is not doubled";
  EXPECT_TRUE(world.LogContains("HTTP status 500"));

  // A port with nobody listening: a network error, also false.
  server.stop();
  serverThread.join();
  // The destructor joins serverThread again, and joining a thread that was already joined throws.
  // A thread that does nothing keeps that second join valid.
  serverThread = std::thread([] {});
  world.ClearLog();
  EXPECT_EQ(Send(url), std::optional<bool>(false));
  EXPECT_TRUE(world.LogContains("Push: the send request failed"));
}

}  // namespace

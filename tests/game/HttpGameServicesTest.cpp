// Game services over HTTP against an in-process server on a loopback
// port: sign-in, the score report and the board, and the failures (an
// error status, a refused connection, a timeout, a malformed answer), none
// of which holds up a frame.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "game/services/HttpGameServices.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace std::chrono_literals;

// The handlers run on the server's threads and use `signIn`, `released` and the recorded bodies
// under `mutex`; the client's answers are delivered on the test's own thread, by world.Frame().
class HttpGameServicesTest : public ::testing::Test {
 protected:
  HttpGameServicesTest() : world({.http = true}) {
    server.set_tcp_nodelay(true);
    server.Post("/games/signin", [this](const httplib::Request& req, httplib::Response& res) {
      // A unique_lock, because the slow mode waits on it: wait_for() gives the mutex up meanwhile,
      // so the test can still set `signIn` or `released`. The wait ends with the destructor or
      // after 3 s, well past the 0.3 s the client allows.
      std::unique_lock lock(mutex);
      signIns.push_back(req.body);
      if (signIn == "slow") release.wait_for(lock, 3s, [this] { return released; });
      if (signIn == "500") res.status = 500;
      res.set_content(signIn == "no id" ? R"({"achievements":[]})" : R"({"playerId":"p1","achievements":["a1"]})",
                      "application/json");
    });
    server.Post("/games/score", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      scores.push_back(req.body);
      res.set_content("{}", "application/json");
    });
    // The second row has no date and is kept; the third has a text for its rank and must be left
    // out.
    server.Post("/games/leaderboard", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"entries":[{"rank":1,"name":"Bob","score":900,"date":"2026-01-02T03:04:05"},)"
                      R"({"rank":2,"name":"Ann","score":450,"self":true},{"rank":"bad"}]})",
                      "application/json");
    });
    // Bound here rather than in the thread, so the port is known before a test asks for Url(); the
    // loop below then waits until the server is running.
    port = server.bind_to_any_port("127.0.0.1");
    serverThread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~HttpGameServicesTest() override {
    {
      // A slow handler may still be waiting. It is let go before stop() and join(), which could
      // otherwise sit out the rest of its 3 s.
      std::lock_guard lock(mutex);
      released = true;
    }
    release.notify_all();
    server.stop();
    serverThread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Lets the workers finish, then runs the frame that delivers; a few times.
  void Settle() {
    // One answer can start the next request, as a score report is followed by reading the board,
    // and each needs its own worker and its own delivering frame.
    for (int i = 0; i < 5; ++i) {
      tr::HttpSystem::current()->WaitForWorkers(3000ms);
      world.Frame();
    }
  }
  // `held`: the server holds its answer back past the first frame.
  std::optional<bool> SignIn(HttpGameServices& services, bool held = false) {
    // Empty means no answer yet, which a plain bool could not tell from a refusal. The callback
    // holds a reference to it, so Settle() has to deliver before the return.
    std::optional<bool> answer;
    services.Authenticate([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer) << "the answer comes in a later frame";
    if (held) {
      world.Frames(3);
      EXPECT_FALSE(answer) << "frames go on while the server has not answered";
    }
    Settle();
    return answer;
  }

  tr::test::TestWorld world;
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  std::mutex mutex;
  std::condition_variable release;
  bool released = false;
  std::string signIn = "ok";
  std::vector<std::string> signIns, scores;
};

TEST_F(HttpGameServicesTest, SignsInReportsTheScoreAndReadsTheBoard) {
  HttpGameServices services(Url() + "/", "games-id");
  services.ReportScore("board", 5, "dropped while signed out");
  ASSERT_EQ(SignIn(services), std::optional<bool>(true));
  EXPECT_EQ(signIns, std::vector<std::string>{R"({"gameServicesId":"games-id"})"});
  EXPECT_TRUE(services.IsAuthenticated());
  EXPECT_TRUE(services.Achievements({"a1", "a2"})[0].unlocked);
  EXPECT_FALSE(services.Achievements({"a1", "a2"})[1].unlocked);

  services.ReportScore("board", 1234, "Ann");
  Settle();
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(scores[0]),
            nlohmann::json({{"playerId", "p1"}, {"leaderboardId", "board"}, {"score", 1234}, {"name", "Ann"}}));
  const auto top = services.Top("board", 10);
  ASSERT_EQ(top.size(), 2u) << "a row of the wrong shape is left out";
  EXPECT_EQ(top[0].name, "Bob");
  EXPECT_EQ(top[0].date, "2026-01-02T03:04:05");
  ASSERT_TRUE(services.Own("board"));
  // The own row is the one the server marks with `self`, so it reads 450 although 1234 was just
  // reported.
  EXPECT_EQ(services.Own("board")->score, 450);
  services.SignOut();
  EXPECT_FALSE(services.IsAuthenticated());
}

TEST_F(HttpGameServicesTest, EveryFailedSignInAnswersFalseInALaterFrame) {
  const struct {
    const char* label;
    std::string mode;
    bool refused;
  } cases[] = {
      {"error status", "500", false},
      {"answer without a player", "no id", false},
      {"timeout", "slow", false},
      {"refused connection", "ok", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    {
      std::lock_guard lock(mutex);
      signIn = c.mode;
    }
    // Port 1 on loopback has nobody listening.
    HttpGameServices services(c.refused ? "http://127.0.0.1:1" : Url(), "games-id", 0.3);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(SignIn(services, c.mode == "slow"), std::optional<bool>(false));
    // 2 s lies between the client's 0.3 s limit and the server's 3 s hold, so the slow case passes
    // only if the client gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_FALSE(services.IsAuthenticated());
  }
}

}  // namespace

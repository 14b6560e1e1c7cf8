// HTTP against a loopback server started by each test: completed requests
// and error statuses, transport failures, delivery on the main thread in
// BeginFrame, routines awaiting a response, the in-flight cap, shutdown with
// requests in flight, and masking of secrets in log lines.
#include "engine/net/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

using namespace std::chrono_literals;

// A loopback port with nothing listening on it.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind lets the kernel choose a free one. getsockname then tells
  // which it was, and closing the socket leaves that port without a listener, so a connection to
  // it is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Goes in as the size of the buffer and comes back as the size of the address written.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// The server runs on its own threads and the HTTP system on its workers, while the test body
// drives frames on the main thread. The /slow handler and the test meet only through `released`
// and `slowArrived`, both guarded by `mutex`.
class HttpTest : public ::testing::Test {
 protected:
  HttpTest() {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"greeting":"hi"})", "application/json");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, req.get_header_value("Content-Type").c_str());
      res.set_header("X-Client", req.get_header_value("X-Client"));
    });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    // Answers only once the test releases it (or after 5 s, so a broken
    // test cannot keep the server alive).
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // The wait gives up the lock while it sleeps, so several requests can be held here together
      // and Release can get in. Once `released` is set, later requests are answered without
      // waiting.
      std::unique_lock lock(mutex);
      ++slowArrived;
      arrived.notify_all();
      release.wait_for(lock, 5s, [this] { return released; });
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known by the time a test builds a
    // URL.
    port = server.bind_to_any_port("127.0.0.1");
    // The loop below then holds the test back until the server is running, so that no request
    // comes too early.
    serverThread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    world.engine().AddSystem(*http);
  }

  ~HttpTest() override {
    // Release comes first, or the server's shutdown could wait on a held /slow handler. The join
    // must follow stop, which ends the listening loop; destroying a thread that has not been
    // joined would terminate the program.
    Release();
    server.stop();
    serverThread.join();
  }

  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  static HttpRequest Get(std::string url) { return HttpRequest{.url = std::move(url)}; }

  void Release() {
    // The flag is set under the lock so that a handler cannot check it, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(mutex);
    released = true;
    release.notify_all();
  }
  // Counts arrivals at the handler, so a true result means that the server really has `n`
  // requests, not merely that they were sent. After 5 s without them it gives up and returns
  // false.
  bool WaitForSlowArrivals(int n) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, 5s, [&] { return slowArrived >= n; });
  }
  // Lets the workers finish, then runs the one frame that delivers.
  void Deliver() {
    ASSERT_TRUE(http->WaitForWorkers(5s));
    world.Frame();
  }
  int LinesContaining(const std::string& text) const {
    // Counts lines, not matches: a text found twice in one line counts once.
    return static_cast<int>(std::count_if(world.log().begin(), world.log().end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  test::TestWorld world;
  // Held by pointer so that a test can destroy or replace the system midway. Declared after
  // `world`, so it is destroyed while the engine it was added to still exists.
  std::unique_ptr<HttpSystem> http = std::make_unique<HttpSystem>();
  httplib::Server server;
  std::thread serverThread;
  int port = 0;

  std::mutex mutex;
  std::condition_variable release, arrived;
  bool released = false;
  int slowArrived = 0;
};

TEST_F(HttpTest, GetAndPostWithJsonBodies) {
  // Plain variables without a lock are enough, because the callbacks run on this thread, inside
  // the frame that Deliver runs.
  HttpResponse got, posted;
  int calls = 0;
  Http::Send(Get(Url("/hello")), [&](const HttpResponse& r) {
    got = r;
    ++calls;
  });
  HttpRequest post{.method = HttpMethod::Post,
                   .url = Url("/echo"),
                   .headers = {{"X-Client", "trolley"}},
                   .body = R"({"score": 12, "name": "Ann \u00e9"})"};
  Http::Send(post, [&](const HttpResponse& r) {
    posted = r;
    ++calls;
  });
  Deliver();

  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(got.ok);
  EXPECT_TRUE(got.succeeded());
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, R"({"greeting":"hi"})");
  EXPECT_TRUE(got.error.empty());
  EXPECT_TRUE(posted.succeeded());
  EXPECT_EQ(posted.body, post.body);
  EXPECT_EQ(http->inFlight(), 0u);
  // Successful requests leave no line in the log.
  EXPECT_TRUE(world.log().empty());
}

TEST_F(HttpTest, ErrorStatusesAndFailuresCompleteOnce) {
  struct Case {
    const char* name;
    HttpRequest request;
    bool ok;
    int status;
    const char* error;  // a part of the error text
  };
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello";
  // The server error must stay the first row: the checks after the loop rely on index 0 for its
  // body. It is also the only row that gets an answer; the others expect status 0 because no
  // response came.
  const std::vector<Case> cases = {
      {"server error", Get(Url("/fail")), true, 500, ""},
      {"closed port", Get(closed), false, 0, "connection refused"},
      {"ftp", Get("ftp://127.0.0.1/file"), false, 0, "unsupported scheme \"ftp\""},
      {"no scheme", Get("127.0.0.1/hello"), false, 0, "no scheme"},
      {"no host", Get("http:///hello"), false, 0, "no host"},
      {"bad port", Get("http://127.0.0.1:99999/"), false, 0, "port"},
      {"space", Get("http://127.0.0.1/a b"), false, 0, "spaces"},
      {"bad json", HttpRequest{.method = HttpMethod::Post, .url = Url("/echo"), .body = "{oops"}, false, 0, "JSON"},
      {"get body", HttpRequest{.url = Url("/hello"), .body = "{}"}, false, 0, "GET"},
  };
  // Sized beforehand because the callbacks write by index. Each takes its own copy of `i`, since
  // the loop is over by the time they run.
  std::vector<int> calls(cases.size(), 0);
  std::vector<HttpResponse> responses(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    Http::Send(cases[i].request, [&, i](const HttpResponse& r) {
      ++calls[i];
      responses[i] = r;
    });
  Deliver();
  // Further frames would show a completion being delivered a second time.
  world.Frames(2);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(calls[i], 1);
    EXPECT_EQ(responses[i].ok, cases[i].ok);
    EXPECT_EQ(responses[i].status, cases[i].status);
    EXPECT_FALSE(responses[i].succeeded());
    EXPECT_NE(responses[i].error.find(cases[i].error), std::string::npos) << responses[i].error;
    // An error text goes with a request that got no response. A status of 500 is still a response,
    // so there `ok` is true and the text is empty.
    EXPECT_EQ(responses[i].error.empty(), cases[i].ok);
  }
  EXPECT_EQ(responses[0].body, "oops");
  EXPECT_EQ(LinesContaining("answered with status 500"), 1);
  // One line for each row but the first, so 8 for these 9 rows. The 500 is logged in other words,
  // as checked above.
  EXPECT_EQ(LinesContaining("failed: "), static_cast<int>(cases.size()) - 1);
}

TEST_F(HttpTest, SlowServerTimesOut) {
  HttpRequest req = Get(Url("/slow"));
  // Far shorter than the 5 s for which the handler holds its answer, so it is the client that
  // gives up first.
  req.readTimeout = 0.2;
  HttpResponse got;
  Http::Send(req, [&](const HttpResponse& r) { got = r; });
  Deliver();
  EXPECT_FALSE(got.ok);
  EXPECT_NE(got.error.find("timed out"), std::string::npos) << got.error;
}

TEST_F(HttpTest, CompletionsRunOnTheMainThreadBeforeUpdate) {
  // Notes in each Update whether the callback had already run, which turns the order within a
  // frame into something the test can compare.
  struct Watcher : Component {
    const bool* called = nullptr;
    std::vector<bool> seen;
    void Update() override { seen.push_back(*called); }
  };
  bool called = false;
  std::thread::id thread;
  long long frame = -1;
  auto& watcher = CreateGameObject("watcher").AddComponent<Watcher>();
  watcher.called = &called;
  // Puts the first `false` into `seen` before there is a request.
  world.Frame();

  Http::Send(Get(Url("/hello")), [&](const HttpResponse&) {
    called = true;
    thread = std::this_thread::get_id();
    frame = Time::frameCount;
  });
  ASSERT_TRUE(http->WaitForWorkers(5s));
  EXPECT_FALSE(called);  // finished on a worker, held until a frame
  // A finished request still counts as in flight until its callback has been delivered.
  EXPECT_EQ(http->inFlight(), 1u);
  world.Frame();
  EXPECT_TRUE(called);
  EXPECT_EQ(thread, std::this_thread::get_id());
  // The frame number has not moved on since the callback, so it ran within the frame just
  // finished.
  EXPECT_EQ(frame, Time::frameCount);
  // Frame one ran before the request and saw false. Frame two delivered the response and then
  // updated, so it saw true; delivery after Update would have given false twice.
  EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true}));
}

// The URL is taken by value so that the routine's own frame keeps it across the wait. `out` and
// `steps` point into the caller and must outlive the routine. The step count is 1 while it waits
// and 2 once the response is in.
Routine Fetch(std::string url, HttpResponse* out, int* steps) {
  const HttpRequest request{.url = std::move(url)};
  ++*steps;
  *out = co_await Http::Request(request);
  ++*steps;
}

TEST_F(HttpTest, RoutineAwaitsTheResponse) {
  struct Host : Component {};
  auto& host = CreateGameObject("host").AddComponent<Host>();
  auto& doomed = CreateGameObject("doomed").AddComponent<Host>();
  HttpResponse out, lost;
  int steps = 0, lostSteps = 0;
  const RoutineId id = host.StartRoutine(Fetch(Url("/slow"), &out, &steps));
  doomed.StartRoutine(Fetch(Url("/slow"), &lost, &lostSteps));
  // StartRoutine runs the body at once, up to its first wait.
  EXPECT_EQ(steps, 1);
  Destroy(doomed.gameObject());
  world.Frame();  // the doomed host goes at the end of this frame; the server still holds both
  EXPECT_EQ(steps, 1);

  Release();
  // Waits for both requests, including the one whose routine is gone.
  Deliver();
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(host.gameObject().scene().routines().IsRunning(id));
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.body, "late");
  EXPECT_EQ(lostSteps, 1);  // stopped while waiting: never resumed
  // The request that lost its routine must not stay counted.
  EXPECT_EQ(http->inFlight(), 0u);
}

TEST_F(HttpTest, InFlightRequestsAreCapped) {
  // The old system is taken out of the engine before it is destroyed. The reset matters too:
  // assigning straight away would construct the new system while the old one still existed.
  world.engine().RemoveSystem(*http);
  http.reset();
  http = std::make_unique<HttpSystem>(HttpSystem::Options{.workers = 1, .maxInFlight = 2});
  world.engine().AddSystem(*http);
  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  Http::Send(Get(Url("/slow")), keep);
  Http::Send(Get(Url("/slow")), keep);
  // With one worker, at most one of the two slow requests is being sent and the other waits its
  // turn. Both count towards the cap of 2, so this third one is refused.
  Http::Send(Get(Url("/hello")), keep);
  world.Frame();
  // The refusal needs only a frame and no answer from the server, so it arrives first although it
  // was sent last.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].error.find("too many requests"), std::string::npos);

  Release();
  Deliver();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].body, "late");
  EXPECT_EQ(got[2].body, "late");
}

TEST_F(HttpTest, ShutdownDropsCallbacksWithoutWaitingForTheServer) {
  int calls = 0;
  auto count = [&](const HttpResponse&) { ++calls; };
  Http::Send(Get(Url("/hello")), count);
  ASSERT_TRUE(http->WaitForWorkers(5s));  // finished, not delivered
  HttpRequest slow = Get(Url("/slow"));
  // Long enough that the read timeout cannot end these requests during the test and make the
  // shutdown look prompt.
  slow.readTimeout = 30.0;
  Http::Send(slow, count);
  Http::Send(slow, count);
  ASSERT_TRUE(WaitForSlowArrivals(2));

  // The server holds both requests until released; shutdown must not wait
  // for that (nor for the 30 s read timeout).
  auto done = std::async(std::launch::async, [&] { http.reset(); });
  if (done.wait_for(3s) != std::future_status::ready) {
    // The future's destructor waits for the task, so the held requests are released before the
    // test leaves.
    Release();
    FAIL() << "HttpSystem shutdown waited for requests in flight";
  }
  world.Frames(2);
  EXPECT_EQ(calls, 0);
  // One request that finished but was not delivered, plus the two that the server holds.
  EXPECT_EQ(LinesContaining("3 request(s) unanswered"), 1);

  // With no system, a request fails at once instead of hanging.
  HttpResponse r;
  // No frame follows, so the callback has to run inside Send itself for `r` to be filled by the
  // next line.
  Http::Send(Get(Url("/hello")), [&](const HttpResponse& got) { r = got; });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not running"), std::string::npos);
}

TEST_F(HttpTest, SecretsNeverReachTheLog) {
  // A closed port makes the request fail, and the failure is what puts its URL and headers into
  // the log.
  HttpRequest req = Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/push?token=t0k-3&page=2");
  req.headers = {{"Authorization", "Bearer s3cr3t-1"}, {"X-Api-Key", "k3y-2"}, {"Accept", "application/json"}};
  HttpResponse got;
  Http::Send(req, [&](const HttpResponse& r) { got = r; });
  Deliver();
  ASSERT_FALSE(got.ok);
  EXPECT_EQ(LinesContaining("Authorization: ***, X-Api-Key: ***, Accept: application/json"), 1);
  EXPECT_EQ(LinesContaining("/push?token=***&page=2"), 1);
  // Short pieces are searched for, so a value that was only partly masked is found too. The error
  // text is checked as well because it is handed to the caller, who may log it.
  for (const char* secret : {"s3cr3t", "k3y-2", "t0k-3"}) {
    EXPECT_EQ(LinesContaining(secret), 0) << secret;
    EXPECT_EQ(got.error.find(secret), std::string::npos);
  }

  // Only values are masked: parameter names, harmless parameters and the fragment stay readable.
  // The user part before the host goes as a whole, `Session` matches despite its capital, and
  // `keyless` stays because it has no value.
  const std::pair<const char*, const char*> urls[] = {
      {"https://a.example/x?api_key=1&n=2#top", "https://a.example/x?api_key=***&n=2#top"},
      {"http://user:pw@a.example/", "http://***@a.example/"},
      {"http://a.example/?Session=9&keyless", "http://a.example/?Session=***&keyless"},
      {"http://a.example/plain", "http://a.example/plain"},
  };
  for (const auto& [url, masked] : urls) EXPECT_EQ(Http::MaskUrl(url), masked);
}

}  // namespace
}  // namespace tr

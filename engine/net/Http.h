#pragma once
// HTTP requests with JSON bodies, answered on the main thread.
//
//   Http::Send(HttpRequest{.method = HttpMethod::Post, .url = url, .body = json},
//              [](const HttpResponse& r) { ... });      // in a later frame's BeginFrame
//   HttpResponse r = co_await Http::Request(request);  // inside a Routine
//
// A request runs on one of HttpSystem's worker threads. Its completion is
// queued and delivered on the main thread in HttpSystem::BeginFrame (frame
// step 1), so callbacks and resumed routines never race game code. Every
// request sent gets exactly one completion, unless HttpSystem shuts down
// first: then pending completions are dropped, never called.
//
// Only http:// and https:// URLs are accepted; anything else fails at once,
// without touching the network. Header values whose names look secret
// (authorization, key, token, secret, password, cookie) and such query
// parameters are masked in every log line and error text.
//
// Send, Request and HttpSystem are main-thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

namespace tr {

enum class HttpMethod : std::uint8_t { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent as given; names are case-insensitive on the wire.
  std::vector<std::pair<std::string, std::string>> headers;
  // POST only. JSON text unless contentType says otherwise; a JSON body is
  // checked before sending and a malformed one fails at once.
  std::string body;
  std::string contentType = "application/json";
  // Seconds. [Limit: > 0]
  double connectTimeout = 5.0;
  double readTimeout = 10.0;
};

struct HttpResponse {
  // True when the server answered, whatever the status: a 500 is a completed
  // request with status 500. False for a transport failure (see error).
  bool ok = false;
  int status = 0;  // 0 when !ok
  std::string body;
  // Why the request failed, for people: "timed out ...", "connection
  // refused ...", "bad URL ...". Empty when ok.
  std::string error;

  // A completed request with a 2xx status.
  [[nodiscard]] bool succeeded() const noexcept { return ok && status >= 200 && status < 300; }
};

class HttpAwaitable;

class Http {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // Queues `request`; `onDone` runs on the main thread during a later frame.
  // Without a running HttpSystem the request fails and `onDone` runs at once.
  static void Send(HttpRequest request, Callback onDone);
  // For `co_await Http::Request(request)` inside a Routine: sends when
  // awaited and resumes the routine (at the routine step of the frame that
  // delivers it) with the response. A routine stopped while waiting simply
  // never resumes.
  // Takes a named request only: g++ 12 destroys the temporaries of a
  // co_await expression twice when the coroutine is destroyed while
  // suspended there (a stopped routine), so a temporary argument would be a
  // double free.
  [[nodiscard]] static HttpAwaitable Request(const HttpRequest& request);
  static HttpAwaitable Request(HttpRequest&&) = delete;

  // `url` with user:password@ and the values of secret-looking query
  // parameters replaced by ***.
  [[nodiscard]] static std::string MaskUrl(const std::string& url);
  // True for header or parameter names that carry credentials.
  [[nodiscard]] static bool IsSecretName(const std::string& name);
};

class HttpAwaitable {
 public:
  explicit HttpAwaitable(HttpRequest request) : request_(std::move(request)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  HttpResponse await_resume();

 private:
  struct Slot {
    bool done = false;
    HttpResponse response;
  };
  HttpRequest request_;
  std::shared_ptr<Slot> slot_;  // shared with the callback, which may outlive a stopped routine
};

// Owns the worker threads and the completion queue. Register it with
// Engine::AddSystem; only one may exist at a time. Destroying it stops
// requests in flight (a connection still being made is bounded by its
// connect timeout), joins the workers and drops every pending callback.
class HttpSystem final : public EngineSystem {
 public:
  struct Options {
    int workers = 4;       // threads running requests [Limit: >= 1]
    int maxInFlight = 32;  // requests sent and not yet delivered; beyond it Send fails at once
  };

  HttpSystem();
  explicit HttpSystem(Options options);
  ~HttpSystem() override;
  HttpSystem(const HttpSystem&) = delete;
  HttpSystem& operator=(const HttpSystem&) = delete;

  // The running system, or null.
  [[nodiscard]] static HttpSystem* current() noexcept;

  // Delivers every completion that has arrived, in arrival order.
  void BeginFrame() override;

  // Requests sent whose callback has not run yet.
  [[nodiscard]] std::size_t inFlight() const noexcept;
  // Blocks until no request is queued or running on the workers (finished
  // ones wait for the next BeginFrame), or `timeout` passes; false on
  // timeout. A frame-independent sync point for tests and tools.
  bool WaitForWorkers(std::chrono::milliseconds timeout);

 private:
  friend class Http;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tr

/*
 * Carries out HTTP requests on worker threads and hands the answers back on the main thread.
 * Http::Send checks a request, files its callback under an id and queues a job; a worker performs
 * it with a client of its own and stores the result under the same id, and BeginFrame matches the
 * two and runs the callback. Jobs, results and worker counts are shared under one mutex, while the
 * pending callbacks belong to the main thread and need no lock. Requests refused by the checks
 * take the same way back. HttpAwaitable wraps Send for routines, using a slot its callback fills.
 */
#include "engine/net/Http.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/WebAddress.h"

namespace tr {
namespace {

HttpSystem* g_current = nullptr;

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, hence the cast to unsigned char before it.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const char* MethodName(HttpMethod m) { return m == HttpMethod::Get ? "GET" : "POST"; }

using Target = WebAddress;

std::string ParseUrl(const std::string& url, Target& out) { return ParseWebAddress(url, out); }

// Parameters and structured suffixes count too: "application/json; charset=utf-8" and
// "application/problem+json" are both JSON.
bool IsJson(const std::string& contentType) {
  const std::string t = Lower(contentType);
  return t.starts_with("application/json") || t.find("+json") != std::string::npos;
}

std::string Seconds(double s) { return fmt::format("{:g} s", s); }

std::string HeadersForLog(const HttpRequest& r) {
  if (r.headers.empty()) return {};
  std::string out = " (headers: ";
  for (std::size_t i = 0; i < r.headers.size(); ++i) {
    const auto& [name, value] = r.headers[i];
    out += fmt::format("{}{}: {}", i ? ", " : "", name, Http::IsSecretName(name) ? "***" : value);
  }
  return out + ")";
}

// Rounds to whole microseconds: 0.25 s becomes 250000.
std::chrono::microseconds ToDuration(double seconds) {
  return std::chrono::microseconds(static_cast<long long>(std::llround(seconds * 1e6)));
}

}  // namespace

struct HttpSystem::Impl {
  struct Job {
    std::uint64_t id = 0;
    HttpRequest request;
    Target target;
  };
  struct Result {
    std::uint64_t id = 0;
    HttpResponse response;
  };
  struct Pending {
    HttpRequest request;  // kept for the log line at delivery
    Http::Callback callback;
  };

  Options options;

  // Main thread only.
  std::uint64_t nextId = 1;
  // An entry stays from Send until BeginFrame takes it out, so requests that are answered but not
  // yet delivered still count against maxInFlight.
  std::unordered_map<std::uint64_t, Pending> pending;
  // Grown on demand by Send up to options.workers; a thread's position here is also its slot in
  // `active`.
  std::vector<std::thread> workers;

  // Shared with the workers, under mutex.
  std::mutex mutex;
  std::condition_variable wake;  // a job arrived, or stopping
  std::condition_variable idle;  // a job finished
  std::deque<Job> jobs;
  std::vector<Result> results;
  std::vector<httplib::ClientImpl*> active;  // per worker: the client of its request in progress, or null
  // Jobs taken from the queue whose worker has not yet reported back.
  std::size_t running = 0;
  std::size_t waiting = 0;  // workers blocked waiting for a job
  bool stopping = false;

  // For answers made without a worker. Takes the mutex itself, so the caller must not hold it.
  void Queue(std::uint64_t id, HttpResponse response) {
    std::lock_guard lock(mutex);
    results.push_back({id, std::move(response)});
  }

  static HttpResponse Perform(httplib::ClientImpl& client, const Job& job);
  void WorkerLoop(std::size_t index);
};

// Runs on a worker without the lock. `ok` means that some HTTP response arrived, whatever its
// status: a 404 gives ok with status 404, and only transport failures fill `error`.
HttpResponse HttpSystem::Impl::Perform(httplib::ClientImpl& client, const Job& job) {
  const HttpRequest& r = job.request;
  httplib::Headers headers;
  bool ownContentType = false;
  for (const auto& [name, value] : r.headers) {
    headers.emplace(name, value);
    // A Content-Type among the headers, in any letter case, takes the place of r.contentType, so
    // the two do not compete.
    ownContentType = ownContentType || Lower(name) == "content-type";
  }
  const auto started = std::chrono::steady_clock::now();
  httplib::Result res = r.method == HttpMethod::Get
                            ? client.Get(job.target.path, headers)
                            : client.Post(job.target.path, headers, r.body, ownContentType ? "" : r.contentType);
  HttpResponse out;
  if (res) {
    out.ok = true;
    out.status = res->status;
    out.body = std::move(res->body);
    return out;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string where = fmt::format("{}:{}", job.target.host, job.target.port);
  switch (res.error()) {
    case httplib::Error::ConnectionTimeout:
      out.error = fmt::format("timed out connecting to {} after {}", where, Seconds(r.connectTimeout));
      break;
    case httplib::Error::Connection:
      // This error covers both a refusal and a timeout, so the elapsed time decides, with 50 ms of
      // allowance. With a 5 s limit, a failure after 4.97 s reads as a timeout and one after 0.01
      // s as a refusal.
      out.error = elapsed + 0.05 >= r.connectTimeout
                      ? fmt::format("timed out connecting to {} after {}", where, Seconds(r.connectTimeout))
                      : fmt::format("could not connect to {}: connection refused, host unreachable or unknown", where);
      break;
    case httplib::Error::Read:
      // Told apart by time as above: with a 10 s limit, a failure after 9.96 s is a timeout, one
      // after 3 s a connection closed early.
      out.error = elapsed + 0.05 >= r.readTimeout
                      ? fmt::format("timed out: no complete response from {} within {}", where, Seconds(r.readTimeout))
                      : fmt::format("{} closed the connection before a complete response", where);
      break;
    case httplib::Error::Write:
      out.error = fmt::format("could not send the request to {}", where);
      break;
    case httplib::Error::Canceled:
      out.error = "canceled";
      break;
    case httplib::Error::SSLConnection:
      out.error = fmt::format("TLS handshake with {} failed", where);
      break;
    case httplib::Error::SSLLoadingCerts:
      out.error = "could not load the CA certificates for TLS";
      break;
    case httplib::Error::SSLServerVerification:
      out.error = fmt::format("the certificate of {} was rejected", where);
      break;
    default:
      out.error = fmt::format("request to {} failed ({})", where, httplib::to_string(res.error()));
      break;
  }
  return out;
}

// Serves one job per round until shutdown. The mutex is held only to take a job, publish the
// client and store the result, never during the network call.
void HttpSystem::Impl::WorkerLoop(std::size_t index) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      ++waiting;
      // The condition is tested before sleeping, so a job queued before this thread got here is
      // found without a notification.
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      --waiting;
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
      // Counted under the same lock as the pop, so nobody can see an empty queue and zero running
      // while a job is changing hands.
      ++running;
    }

    std::unique_ptr<httplib::ClientImpl> client;
    if (job.target.https)
      client = std::make_unique<httplib::SSLClient>(job.target.host, job.target.port);
    else
      client = std::make_unique<httplib::ClientImpl>(job.target.host, job.target.port);
    client->set_connection_timeout(ToDuration(job.request.connectTimeout));
    client->set_read_timeout(ToDuration(job.request.readTimeout));
    client->set_write_timeout(ToDuration(job.request.readTimeout));
    client->set_tcp_nodelay(true);
    client->set_keep_alive(false);

    bool go = false;
    {
      // Shutdown may have begun while the client was built. Checking and publishing under one lock
      // means that either this worker sees `stopping` or the destructor sees the client and can
      // stop it.
      std::lock_guard lock(mutex);
      go = !stopping;
      if (go) active[index] = client.get();
    }
    HttpResponse response;
    if (go) {
      // An exception leaving a thread function would terminate the program, so it becomes an error
      // answer.
      try {
        response = Perform(*client, job);
      } catch (const std::exception& e) {
        response.error = fmt::format("request failed: {}", e.what());
      }
    }
    {
      std::lock_guard lock(mutex);
      active[index] = nullptr;  // before the client goes: shutdown may be stopping it
      --running;
      if (!stopping) results.push_back({job.id, std::move(response)});
    }
    idle.notify_all();
    client.reset();
  }
}

HttpSystem::HttpSystem() : HttpSystem(Options{}) {}

// Starts no threads; Send does that when there is work. Worker and in-flight limits below 1 are
// raised to 1.
HttpSystem::HttpSystem(Options options) : impl_(std::make_unique<Impl>()) {
  if (g_current != nullptr) {
    Log::Write("fatal: a second HttpSystem was created while one is running");
    std::abort();
  }
  impl_->options = options;
  impl_->options.workers = std::max(1, options.workers);
  impl_->options.maxInFlight = std::max(1, options.maxInFlight);
  // Sized once for the largest number of workers, so each index stays valid while threads are
  // added.
  impl_->active.assign(static_cast<std::size_t>(impl_->options.workers), nullptr);
  g_current = this;
}

// Discards queued jobs, stops running requests, then joins the threads. Callbacks still pending
// are destroyed without being called.
HttpSystem::~HttpSystem() {
  if (Engine::Exists()) Engine::Get().RemoveSystem(*this);
  Impl& im = *impl_;
  {
    std::unique_lock lock(im.mutex);
    im.stopping = true;
    im.jobs.clear();
    // A stop can land just before a request opens its socket and miss it, so
    // repeat until every worker is out; a connection still being made ends
    // by its connect timeout at the latest.
    while (im.running > 0) {
      for (httplib::ClientImpl* c : im.active)
        if (c != nullptr) c->stop();
      // Waiting releases the mutex, which workers need to clear their slot and lower `running`.
      im.idle.wait_for(lock, std::chrono::milliseconds(20));
    }
  }
  // Wakes the idle workers so they see `stopping`. The lock must be released by now, since they
  // take it again before leaving.
  im.wake.notify_all();
  for (std::thread& t : im.workers) t.join();
  if (!im.pending.empty())
    Log::Line("HTTP: shutting down with {} request(s) unanswered; their callbacks are dropped", im.pending.size());
  im.pending.clear();
  g_current = nullptr;
}

HttpSystem* HttpSystem::current() noexcept { return g_current; }

std::size_t HttpSystem::inFlight() const noexcept { return impl_->pending.size(); }

// True once nothing is queued or running, false on timeout. The answers then lie in `results`;
// their callbacks still wait for BeginFrame.
bool HttpSystem::WaitForWorkers(std::chrono::milliseconds timeout) {
  Impl& im = *impl_;
  std::unique_lock lock(im.mutex);
  return im.idle.wait_for(lock, timeout, [&] { return im.jobs.empty() && im.running == 0; });
}

void HttpSystem::BeginFrame() {
  Impl& im = *impl_;
  std::vector<Impl::Result> ready;
  {
    std::lock_guard lock(im.mutex);
    // Taking the whole batch at once lets callbacks run without the lock. A request refused inside
    // a callback is therefore answered in the next BeginFrame, not in this loop.
    ready.swap(im.results);
  }
  for (Impl::Result& r : ready) {
    const auto it = im.pending.find(r.id);
    if (it == im.pending.end()) continue;
    // Moved out and erased before the callback runs, because the callback may call Send, which
    // inserts into `pending` and can invalidate the iterator.
    Impl::Pending entry = std::move(it->second);
    im.pending.erase(it);
    if (!r.response.succeeded())
      Log::Line(
          "HTTP: {} {} {}{}", MethodName(entry.request.method), Http::MaskUrl(entry.request.url),
          r.response.ok ? fmt::format("answered with status {}", r.response.status) : "failed: " + r.response.error,
          HeadersForLog(entry.request));
    if (entry.callback) entry.callback(r.response);
  }
}

// Main thread only, as it touches nextId and `pending` without a lock. With a system running,
// onDone is never called from in here, even for a refused request; without one it is called before
// Send returns.
void Http::Send(HttpRequest request, Callback onDone) {
  HttpSystem* system = HttpSystem::current();
  if (system == nullptr) {
    Log::Line("HTTP: {} {} failed: HTTP is not running (no HttpSystem)", MethodName(request.method),
              MaskUrl(request.url));
    HttpResponse r;
    r.error = "HTTP is not running";
    if (onDone) onDone(r);
    return;
  }
  HttpSystem::Impl& im = *system->impl_;
  const std::uint64_t id = im.nextId++;

  Target target;
  std::string error = ParseUrl(request.url, target);
  if (error.empty()) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative values; isfinite
    // then refuses infinity.
    if (!(request.connectTimeout > 0.0) || !(request.readTimeout > 0.0) || !std::isfinite(request.connectTimeout) ||
        !std::isfinite(request.readTimeout))
      error = "bad request: timeouts must be positive seconds";
    else if (request.method == HttpMethod::Get && !request.body.empty())
      error = "bad request: a GET carries no body";
    else if (!request.body.empty() && IsJson(request.contentType) && !nlohmann::json::accept(request.body))
      error = "bad request: the body is not valid JSON";
    else if (im.pending.size() >= static_cast<std::size_t>(im.options.maxInFlight))
      error = fmt::format("too many requests in flight (limit {})", im.options.maxInFlight);
  }

  // One copy goes to the worker, the other stays in `pending` for the log line.
  HttpRequest copy = request;
  im.pending.emplace(id, HttpSystem::Impl::Pending{std::move(request), std::move(onDone)});
  if (!error.empty()) {
    HttpResponse r;
    r.error = std::move(error);
    im.Queue(id, std::move(r));
    return;
  }
  bool spawn = false;
  {
    std::lock_guard lock(im.mutex);
    im.jobs.push_back({id, std::move(copy), std::move(target)});
    // A worker already notified counts as waiting until it gets the lock, so the count is compared
    // with the queue length. With one idle worker and two quick Sends, the first sees 1 < 1 and
    // notifies; the second sees 1 < 2 and starts another thread if the limit allows.
    spawn = im.waiting < im.jobs.size() && im.workers.size() < static_cast<std::size_t>(im.options.workers);
  }
  if (spawn) {
    const std::size_t index = im.workers.size();
    im.workers.emplace_back([&im, index] { im.WorkerLoop(index); });
  } else {
    // If all workers are busy at the limit, nobody hears this; the next one to finish finds the
    // job in the queue.
    im.wake.notify_one();
  }
}

HttpAwaitable Http::Request(const HttpRequest& request) { return HttpAwaitable(request); }

// Matches parts of names in any letter case, so "X-Api-Key" and "Authorization" are secret, and so
// is a harmless "keyboard".
bool Http::IsSecretName(const std::string& name) {
  const std::string n = Lower(name);
  for (const char* word : {"auth", "key", "token", "secret", "passw", "cookie", "session", "signature", "credential"})
    if (n.find(word) != std::string::npos) return true;
  return false;
}

// Hides user info and the values of secret query parameters: "?user=a&token=b#x" becomes
// "?user=a&token=***#x".
std::string Http::MaskUrl(const std::string& rawUrl) {
  std::string url = rawUrl;
  // user:password@ in the authority
  if (const std::size_t sep = url.find("://"); sep != std::string::npos) {
    const std::size_t end = std::min(url.find_first_of("/?#", sep + 3), url.size());
    // Searching backwards from the end of the authority finds its last '@', so a password
    // containing '@' is hidden whole and an '@' in the path is ignored.
    const std::size_t at = url.rfind('@', end);
    if (at != std::string::npos && at > sep) url.replace(sep + 3, at - sep - 3, "***");
  }
  const std::size_t q = url.find('?');
  if (q == std::string::npos) return url;
  const std::size_t hash = url.find('#', q);
  const std::size_t end = hash == std::string::npos ? url.size() : hash;
  std::string out = url.substr(0, q + 1);
  std::size_t pos = q + 1;
  while (pos <= end) {
    std::size_t amp = url.find('&', pos);
    // The last parameter ends at the fragment or the end of the string; an '&' inside the fragment
    // separates nothing.
    if (amp == std::string::npos || amp > end) amp = end;
    const std::string_view part = std::string_view(url).substr(pos, amp - pos);
    const std::size_t eq = part.find('=');
    if (eq != std::string_view::npos && IsSecretName(std::string(part.substr(0, eq))))
      out += std::string(part.substr(0, eq + 1)) + "***";
    else
      out += part;
    if (amp < end) out += '&';
    pos = amp + 1;
  }
  return out + url.substr(end);
}

// The slot is shared by the callback and the wait condition, so it stays valid for both even if
// this awaitable is gone. The request is moved out, so an awaitable serves one wait. Returning
// false resumes the routine immediately.
bool HttpAwaitable::await_suspend(Routine::Handle h) {
  slot_ = std::make_shared<Slot>();
  Http::Send(std::move(request_), [slot = slot_](const HttpResponse& r) {
    slot->response = r;
    slot->done = true;
  });
  if (slot_->done) return false;  // answered at once (no HttpSystem): keep running
  WaitUntil{[slot = slot_] { return slot->done; }}.await_suspend(h);
  return true;
}

// Moves the response out, so it can be taken once; without a slot the result is a default
// response.
HttpResponse HttpAwaitable::await_resume() { return slot_ ? std::move(slot_->response) : HttpResponse{}; }

}  // namespace tr

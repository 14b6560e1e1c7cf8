#pragma once
// A small multicast delegate: handlers are added and removed by the token
// Add returns, and raised in the order they were added. Raising while a
// handler adds or removes handlers is safe: removed ones are skipped, added
// ones run from the next raise on.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace tr {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Add(Handler h) {
    handlers_.push_back({++lastToken_, std::move(h)});
    return lastToken_;
  }
  void Remove(Token token) {
    for (auto& e : handlers_)
      if (e.token == token) e.token = 0;
    if (raising_ == 0) Compact();
  }
  void Clear() {
    for (auto& e : handlers_) e.token = 0;
    if (raising_ == 0) Compact();
  }
  [[nodiscard]] bool empty() const {
    for (auto& e : handlers_)
      if (e.token != 0) return false;
    return true;
  }
  [[nodiscard]] std::size_t size() const {
    std::size_t n = 0;
    for (auto& e : handlers_) n += e.token != 0;
    return n;
  }

  void Invoke(Args... args) {
    ++raising_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (handlers_[i].token != 0) handlers_[i].fn(args...);
    if (--raising_ == 0) Compact();
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

 private:
  struct Entry {
    Token token;
    Handler fn;
  };
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
  }
  // A deque keeps a running handler in place when another handler adds one.
  std::deque<Entry> handlers_;
  Token lastToken_ = 0;
  int raising_ = 0;
};

}  // namespace tr

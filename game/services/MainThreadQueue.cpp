/*
 * Holds callbacks posted from any thread until Drain runs them in posting order, outside the lock,
 * so a callback may itself call Post.
 */
#include "game/services/MainThreadQueue.h"

namespace {
struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
  std::vector<std::function<void()>> running;
};
Queue& Q() {
  static Queue q;
  return q;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(Q().mutex);
  Q().items.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
  Queue& q = Q();
  {
    std::lock_guard lock(q.mutex);
    if (q.items.empty()) return;
    // Leaves items empty, so work posted by a running callback waits for the next Drain.
    q.running.swap(q.items);
  }
  for (auto& fn : q.running) fn();
  q.running.clear();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(Q().mutex);
  Q().items.clear();
}

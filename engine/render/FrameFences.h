#pragma once
// Bounds the frames queued on the device: every finished frame gets a
// fence, and before it goes in, the fence of the frame kMaxInFlight back is
// waited for. A software rasteriser otherwise queues scene after scene
// (each holding its bins and textures) when nothing ever waits for it.
//
// The fence operations are passed in, so the bookkeeping runs without GL.
#include <array>
#include <functional>

namespace tr {

class FrameFences {
 public:
  static constexpr int kMaxInFlight = 2;
  struct Ops {
    std::function<void*()> insert;       // a fence after the commands so far (and flushed)
    std::function<void(void*)> wait;     // blocks until the fence has passed
    std::function<void(void*)> release;  // deletes the fence
  };

  explicit FrameFences(Ops ops) : ops_(std::move(ops)) {}
  ~FrameFences() { Clear(); }
  FrameFences(const FrameFences&) = delete;
  FrameFences& operator=(const FrameFences&) = delete;

  // After a frame's last command.
  void FrameSubmitted() {
    void*& slot = fences_[next_];
    if (slot != nullptr) {
      ops_.wait(slot);
      ops_.release(slot);
    }
    slot = ops_.insert();
    next_ = (next_ + 1) % kMaxInFlight;
  }
  // Fences not yet waited for.
  [[nodiscard]] int pending() const noexcept {
    int n = 0;
    for (void* f : fences_) n += f != nullptr ? 1 : 0;
    return n;
  }
  // Forgets every fence (without waiting).
  void Clear() {
    for (void*& f : fences_)
      if (f != nullptr) {
        ops_.release(f);
        f = nullptr;
      }
  }

 private:
  Ops ops_;
  std::array<void*, kMaxInFlight> fences_{};
  int next_ = 0;
};

}  // namespace tr

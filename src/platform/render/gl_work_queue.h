#pragma once
// How far the game may get ahead of the GL driver. A software driver keeps every triangle it is given
// (binned, with what its pixels need) until it has drawn it, and starts drawing only what has been handed
// over to it. Handing a frame over whole at the swap means the driver draws one frame while the game makes
// the next: two frames' triangles held at once. Here the game hands its work over in parts of about the
// same size and, after each part, waits until the part handed over a few parts before is drawn: the driver
// always has parts to draw while the game makes more, and holds little more than those few parts.
// Nothing drawn changes: the parts are drawn in the order given, into the same buffers.
#include <array>
#include <cstddef>
#include <cstdint>

namespace rb::gl {

class WorkQueue {
 public:
  // Parts of about `partTriangles` triangles; after each, the one `lagParts` before it is waited for. For
  // the context current now.
  WorkQueue(uint64_t partTriangles, size_t lagParts);
  ~WorkQueue();  // the context must still be current
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // The queue set by the window, if its context is the current one.
  static WorkQueue* Current();
  static void SetCurrent(WorkQueue* queue);

  // Counts triangles given to the driver (before any culling); hands a part over once there are enough.
  void Submitted(uint64_t triangles);
  // After the swap: hands over what is left, then waits for the part `lagParts` back and for the end of
  // the frame before this one, so never more than the frame just shown is left to draw.
  void EndFrame();

 private:
  void HandOver();
  static void Wait(void*& fence);

  static constexpr size_t kMaxLag = 16;
  uint64_t partTriangles_;
  size_t lag_;
  std::array<void*, kMaxLag + 1> parts_{};  // GLsync of the last parts handed over, by number modulo size
  uint64_t handedOver_ = 0;
  uint64_t pending_ = 0;  // triangles since the last part
  void* context_;  // SDL_GLContext
  uint64_t lastFrameEnd_ = 0;  // the number of the part that ended the last frame
  uint64_t endedFrames_ = 0;
};

}  // namespace rb::gl

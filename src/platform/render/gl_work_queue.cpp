#include "platform/render/gl_work_queue.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace rb::gl {

namespace {
WorkQueue* g_current = nullptr;
}  // namespace

WorkQueue::WorkQueue(uint64_t partTriangles, size_t lagParts)
    : partTriangles_(std::max<uint64_t>(partTriangles, 1)),
      lag_(std::clamp<size_t>(lagParts, 1, kMaxLag)),
      context_(SDL_GL_GetCurrentContext()) {}

WorkQueue::~WorkQueue() {
  for (void* f : parts_)
    if (f) glDeleteSync(static_cast<GLsync>(f));
  if (g_current == this) g_current = nullptr;
}

// Fences belong to their context: drawing in another one (another window's) is not paced by this queue.
WorkQueue* WorkQueue::Current() {
  return g_current && g_current->context_ == SDL_GL_GetCurrentContext() ? g_current : nullptr;
}
void WorkQueue::SetCurrent(WorkQueue* queue) { g_current = queue; }

void WorkQueue::Wait(void*& fence) {
  if (!fence) return;
  constexpr GLuint64 kSecond = 1000000000;
  // A wait of more than a second is given up, so a hung driver does not stop the game.
  glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
  glDeleteSync(static_cast<GLsync>(fence));
  fence = nullptr;
}

void WorkQueue::HandOver() {
  void*& slot = parts_[handedOver_ % parts_.size()];
  if (slot) glDeleteSync(static_cast<GLsync>(slot));  // only when waits were given up
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();  // the driver starts on this part now, not at the next swap
  ++handedOver_;
  pending_ = 0;
  if (handedOver_ > lag_) Wait(parts_[(handedOver_ - 1 - lag_) % parts_.size()]);
}

void WorkQueue::Submitted(uint64_t triangles) {
  pending_ += triangles;
  if (pending_ >= partTriangles_) HandOver();
}

void WorkQueue::EndFrame() {
  HandOver();
  // The end of the frame before, unless it was waited for already as a part `lag_` back.
  if (endedFrames_ > 0 && handedOver_ - 1 - lastFrameEnd_ < lag_) Wait(parts_[lastFrameEnd_ % parts_.size()]);
  lastFrameEnd_ = handedOver_ - 1;
  ++endedFrames_;
}

}  // namespace rb::gl

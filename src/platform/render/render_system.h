#pragma once
// The renderer as a part of the frame. It is installed in every world (order 100, before the user
// interface at 200, which draws on top in the same GL context) and draws only once a window is attached;
// headless runs never attach one and never reach GL (the engine skips Render() there anyway).
//
// After its Render() the GL state is plain: the window's framebuffer bound, the viewport the whole
// drawable, no depth test, blending, culling or scissor, no program, vertex array, buffer or texture bound.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/system.h"
#include "platform/render/render_stats.h"

namespace rb {

class GameWindow;
namespace gl {
class SceneRenderer;
}

class RenderSystem : public WorldSystem {
 public:
  static constexpr int kOrder = 100;
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  // Starts drawing into the window (its context must be current). False, with the reason, when the GPU
  // programs cannot be built.
  bool AttachWindow(GameWindow& window, std::string* error = nullptr);
  // Lets go of the GPU resources (the context must still be current).
  void DetachWindow();
  GameWindow* window() const { return window_; }

  // Size of the window's drawable in pixels (0, 0 with no window).
  void DrawableSize(int& width, int& height) const;
  // Size of the window in window pixels (0, 0 with no window).
  void WindowSize(int& width, int& height) const;
  const RenderStats& lastFrame() const { return stats_; }

  void Render() override;
  void Shutdown() override;

 private:
  World& world_;
  GameWindow* window_ = nullptr;
  std::unique_ptr<gl::SceneRenderer> renderer_;
  RenderStats stats_;
  uint64_t framesDrawn_ = 0;
};

}  // namespace rb

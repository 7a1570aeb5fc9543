/*
 * Hands the world to the GL renderer once a frame and keeps the counts that come back.
 * AttachWindow builds the renderer and DetachWindow destroys it, and Render does nothing unless
 * both it and a window are set. Drawable size and quality settings are read afresh on each Render,
 * so a resize or a new level shows in the next frame.
 */
#include "platform/render/render_system.h"

#include "platform/core/log.h"

#include "platform/core/registry.h"  // REGISTER_SYSTEM needs its RB_CONCAT
#include "platform/core/world.h"
#include "platform/render/gl_scene_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/window.h"

namespace rb {

RenderSystem::RenderSystem(World& world) : world_(world) {}

// Defined here, where SceneRenderer is a complete type, as unique_ptr needs that to delete it.
RenderSystem::~RenderSystem() = default;

bool RenderSystem::AttachWindow(GameWindow& window, std::string* error) {
  DetachWindow();
  auto renderer = std::make_unique<gl::SceneRenderer>();
  // After a failed Init nothing is attached: the earlier window is already let go and the new
  // renderer dies with this scope.
  if (!renderer->Init(error)) return false;
  renderer_ = std::move(renderer);
  window_ = &window;
  return true;
}

void RenderSystem::DetachWindow() {
  renderer_.reset();
  window_ = nullptr;
}

void RenderSystem::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) window_->DrawableSize(width, height);
}

void RenderSystem::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (window_) window_->Size(width, height);
}

void RenderSystem::Render() {
  if (!renderer_ || !window_) return;
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  stats_ = renderer_->Render(world_, w, h, GraphicsQuality::Of(world_).settings());
  // Now and then the log says what a frame costs (seen with --log-level debug).
  if (++framesDrawn_ % 600 == 0)
    log::Debug("drawn at {}x{}: {} draw calls, {} triangles, {} shadow casters, {} particles", stats_.sceneWidth,
               stats_.sceneHeight, stats_.drawCalls, stats_.triangles, stats_.shadowCasters, stats_.particles);
}

void RenderSystem::Shutdown() { DetachWindow(); }

}  // namespace rb

REGISTER_SYSTEM("render", rb::RenderSystem::kOrder, [](rb::World& world, const rb::RunOptions&) {
  return std::make_unique<rb::RenderSystem>(world);
})

#pragma once
// What the renderer drew in its last frame, for tests, benchmarks and the log.
namespace rb {

struct RenderStats {
  int width = 0, height = 0;      // of the window's drawable
  int sceneWidth = 0, sceneHeight = 0;  // what the scene was drawn at (the render scale applied)
  int cameras = 0;                // cameras that drew
  int drawCalls = 0;
  int triangles = 0;
  int particles = 0;
  int shadowCasters = 0;          // meshes drawn into the shadow map (0: no shadows this frame)
};

}  // namespace rb

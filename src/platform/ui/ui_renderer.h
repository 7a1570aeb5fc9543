#pragma once
// Draws laid-out UI graphics with OpenGL 3.3 core into the current context, over whatever is drawn
// already. Pictures are uploaded when first drawn; text labels are rasterised with SDL_ttf (DejaVu fonts)
// and kept while they are in use. Needs a current GL context; the UI system creates it on its first Render.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace rb::gl {
class Program;
}

namespace rb::ui {

struct DrawItem {
  const Graphic* graphic;
  Placement placement;
};

// The ring drawn around the element that has the keyboard and gamepad focus.
struct FocusRing {
  Placement placement;
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 0.95f};  // white: apart from the orange of glows and captions
};

class UiRenderer {
 public:
  UiRenderer();  // throws std::runtime_error when GL or the fonts cannot be set up
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // `window` is the size the placements are in (window pixels); the drawable may be larger (HiDPI).
  void Draw(const std::vector<DrawItem>& items, glm::ivec2 window, const FocusRing* focus = nullptr);

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  struct Texture {
    std::shared_ptr<rb::Texture> gpu;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
    unsigned id() const { return gpu ? gpu->id() : 0; }
  };
  struct SpriteTexture {
    std::weak_ptr<Sprite> sprite;
    Texture tex;
  };
  static std::shared_ptr<rb::Texture> Upload(const ImagePixels& image);
  unsigned TextureFor(const SpriteRef& sprite);
  // `column`: 0 left, 1 centre, 2 right, for the lines of a wrapped text.
  const Texture* TextTexture(const std::string& text, int pixelSize, bool bold, int wrapPixels, int column);
  void* Font(bool bold, int pixelSize);
  void AddImage(const Image& image, const Placement& p, glm::vec4 colour, glm::vec2 toDrawable);
  void AddText(const Text& text, const Placement& p, glm::vec4 colour, glm::vec2 toDrawable);
  // Rounded boxes and their shadows; false when the image is not one (it has a picture, or a radial fill).
  bool AddRounded(const Image& image, const Placement& p, const Rect& r, glm::vec4 colour, glm::vec2 toDrawable);
  void AddNineSlice(const Placement& p, const Rect& r, float radius, const rb::Texture& picture, int pictureRadius,
                    glm::vec4 colour, glm::vec2 toDrawable);
  void AddFocusRing(const FocusRing& ring, glm::vec2 toDrawable);
  void Push(unsigned texture, const Vertex* v, size_t n);
  void Flush();
  void Collect();

  std::unique_ptr<gl::Program> program_;
  unsigned vao_ = 0, vbo_ = 0;
  std::shared_ptr<rb::Texture> white_;
  std::shared_ptr<rb::Texture> disc_, ring_, soft_;  // the round pictures of rounded boxes, focus and shadows
  int screenUniform_ = -1;
  glm::vec2 drawable_{1, 1};
  std::vector<Vertex> batch_;
  unsigned batchTexture_ = 0;
  uint64_t frame_ = 0;
  std::unordered_map<uint64_t, SpriteTexture> sprites_;
  std::map<std::string, Texture> texts_;
  std::map<int, void*> fonts_;  // key: pixel size * 2 + bold
  bool ttfStarted_ = false;
};

}  // namespace rb::ui

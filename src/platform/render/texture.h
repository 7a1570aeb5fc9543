#pragma once
// A picture on the GPU, for materials and for the user interface (downloaded pictures). Creating, changing
// and deleting one needs the window's GL context to be current: do it from a system's Render() or while the
// window is open. A texture outliving its context is let go without a GL call.
#include <memory>
#include <string>

#include "platform/render/image.h"

namespace rb {

struct TextureOptions {
  bool mipmaps = true;  // smooth when drawn small (materials); off for UI pictures drawn at their size
  bool repeat = true;   // wrap around (tiled ground); off clamps to the edge
  bool smooth = true;   // linear filtering; off for crisp pixels
};

class Texture {
 public:
  // Nothing (and the reason in `error`) when there is no current GL context or the picture is empty.
  static std::shared_ptr<Texture> FromImage(const ImagePixels& image, const TextureOptions& options = {},
                                            std::string* error = nullptr);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  unsigned int id() const { return id_; }  // the GL texture name (GL_TEXTURE_2D)
  int width() const { return width_; }
  int height() const { return height_; }
  // Binds it to a texture unit (0, 1, ...).
  void Bind(int unit = 0) const;
  // Replaces the picture (any size); false when the picture is empty or the context is gone.
  bool Update(const ImagePixels& image);
  // A smooth texture with mipmaps blends the two levels nearest the drawn size (as made); off reads the
  // nearest level alone. Call while it is bound; the other kinds of texture are left as they are.
  void SetMipmapBlending(bool blend);

 private:
  Texture() = default;
  bool ContextAlive() const;
  unsigned int id_ = 0;
  int width_ = 0, height_ = 0;
  TextureOptions options_;
  bool blendingMipmaps_ = true;
  void* context_ = nullptr;
};

}  // namespace rb

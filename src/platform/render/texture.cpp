/*
 * Uploads pictures to GL textures, each tied to the context that was current when it was made.
 * FromImage and Update check the pixels first, then share Upload, which acts on whichever texture
 * is bound, so both bind before it and unbind after. Update and the destructor compare contexts
 * before any GL call, because in an unrelated context the same name could belong to another
 * texture.
 */
#include "platform/render/texture.h"

#include <epoxy/gl.h>
#include <SDL.h>

namespace rb {

namespace {
void Upload(const ImagePixels& image, const TextureOptions& o) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GLint mag = o.smooth ? GL_LINEAR : GL_NEAREST;
  // Without mipmaps the filter must not be a mipmap one, or GL treats the texture as incomplete.
  GLint min = o.mipmaps ? (o.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  // Needed on each upload, as the smaller levels would otherwise still show the old picture.
  if (o.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

bool Usable(const ImagePixels& image) {
  // GL reads width * height * 4 bytes through a bare pointer, so a 2x2 picture must hold exactly
  // 16.
  return !image.empty() && image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromImage(const ImagePixels& image, const TextureOptions& options,
                                            std::string* error) {
  void* ctx = SDL_GL_GetCurrentContext();
  if (!ctx) {
    if (error) *error = "no GL context is current";
    return nullptr;
  }
  if (!Usable(image)) {
    if (error) *error = "the picture is empty";
    return nullptr;
  }
  // The constructor is private, out of make_shared's reach.
  std::shared_ptr<Texture> t(new Texture());
  t->context_ = ctx;
  t->options_ = options;
  t->width_ = image.width;
  t->height_ = image.height;
  glGenTextures(1, &t->id_);
  glBindTexture(GL_TEXTURE_2D, t->id_);
  Upload(image, options);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

// Also false while a different context is current, even if this one still exists.
bool Texture::ContextAlive() const { return context_ && SDL_GL_GetCurrentContext() == context_; }

Texture::~Texture() {
  if (id_ && ContextAlive()) glDeleteTextures(1, &id_);
}

void Texture::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id_);
}

bool Texture::Update(const ImagePixels& image) {
  if (!Usable(image) || !ContextAlive()) return false;
  glBindTexture(GL_TEXTURE_2D, id_);
  Upload(image, options_);
  glBindTexture(GL_TEXTURE_2D, 0);
  blendingMipmaps_ = true;  // as Upload sets it
  width_ = image.width;
  height_ = image.height;
  return true;
}

void Texture::SetMipmapBlending(bool blend) {
  if (!options_.mipmaps || !options_.smooth || blend == blendingMipmaps_) return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, blend ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  blendingMipmaps_ = blend;
}

}  // namespace rb

/*
 * Turns laid-out images and texts into textured triangles in drawable pixels and draws them in
 * batches. Draw sets the GL state and walks the items in order; the Add methods transform corners
 * with ToScreen and hand vertices to Push, which flushes whenever the texture changes, so later
 * items land on top of earlier ones. Textures of sprites and labels are cached and stamped with
 * the frame counter, and Collect drops stale ones only after the last Flush. Flush relies on the
 * program, vertex array and buffer that Draw has bound.
 */
#include "platform/ui/ui_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/render/gl_program.h"
#include "platform/ui/font_library.h"
#include "platform/ui/rounded_rect.h"

namespace rb::ui {

namespace {

// Maps drawable pixels, y down, to clip space: on a screen 800 wide x = 200 becomes -0.5, and y =
// 0 becomes 1, the top edge.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// The vertex colour multiplies the texture, so white pictures and white text take on whatever
// colour the element has.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// An empty variable counts as unset and gives the default directory.
std::string FontPath(bool bold) {
  const char* dir = std::getenv("RAMBLAST_FONT_DIR");
  std::string base = dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
  return base + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

// Frames a text or picture may go undrawn before its texture is let go.
constexpr uint64_t kKeepFrames = 120;
// AddText sizes a label by its texture, so text stops growing on the screen once it reaches this
// limit.
constexpr int kMaxFontPixels = 512;
// The round pictures' radius in pixels, and the focus ring's look in window pixels.
constexpr int kRoundRadius = 48;
constexpr float kRingPixels = 4;
constexpr float kRingGap = 4;
constexpr float kRingRadius = 14;
// Shadows fall a little below the box, as under a light from above.
constexpr float kShadowDrop = 0.35f;
constexpr float kShadowAlpha = 0.45f;

bool HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

// SDL_ttf is opened with the first renderer; every font call comes after.
const FontLibrary* g_fonts = nullptr;
// Valid only once a constructor has set g_fonts.
const FontLibrary& Fonts() { return *g_fonts; }

}  // namespace

UiRenderer::UiRenderer() {
  if (!HasContext()) throw std::runtime_error("no GL context is current");
  std::string why;
  if (!g_fonts) g_fonts = FontLibrary::Get(&why);
  if (!g_fonts) throw std::runtime_error("fonts cannot be started: " + why);
  // SDL_ttf may already be running for someone else; ttfStarted_ makes the destructor quit it only
  // when it was started here.
  if (Fonts().WasInit() == 0) {
    if (Fonts().Init() != 0) throw std::runtime_error(std::string("fonts cannot be started: ") + SDL_GetError());
    ttfStarted_ = true;
  }
  program_ = std::make_unique<gl::Program>();
  std::string error;
  if (!program_->Build("UI", kVertexShader, kFragmentShader, &error)) throw std::runtime_error(error);
  screenUniform_ = program_->Location("uScreen");
  program_->Use();
  // Unit 0 is the one Draw makes active before anything is bound.
  program_->Set("uTexture", 0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);

  // Stands in for the picture of an image without a sprite, so that the shader's product is the
  // plain colour.
  white_ = Upload(ImagePixels{1, 1, {255, 255, 255, 255}});
  disc_ = Upload(RoundPicture(RoundShape::Disc, kRoundRadius));
  // The line's width is scaled to the picture: 48 * 4 / 14 is about 13.7 picture pixels, which
  // come out as 4 when the corner radius is drawn as 14.
  ring_ = Upload(RoundPicture(RoundShape::Ring, kRoundRadius, kRoundRadius * kRingPixels / kRingRadius));
  soft_ = Upload(RoundPicture(RoundShape::Soft, kRoundRadius));
  if (!white_ || !disc_ || !ring_ || !soft_) throw std::runtime_error("UI textures cannot be made");
}

UiRenderer::~UiRenderer() {
  // Fonts have to be closed before SDL_ttf quits.
  for (auto& [key, font] : fonts_) Fonts().CloseFont(static_cast<TTF_Font*>(font));
  fonts_.clear();
  if (ttfStarted_) Fonts().Quit();
  // Without the context the driver has let go of everything already.
  sprites_.clear();  // textures let go of themselves (without GL once the context is gone)
  texts_.clear();
  white_.reset();
  disc_.reset();
  ring_.reset();
  soft_.reset();
  if (HasContext()) {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
  } else if (program_) {
    program_->Abandon();
  }
  program_.reset();
}

// Gives null on failure, and each caller deals with it: the constructor throws, TextureFor falls
// back to white and TextTexture gives up the label.
std::shared_ptr<rb::Texture> UiRenderer::Upload(const ImagePixels& image) {
  TextureOptions o;
  o.mipmaps = false;  // the interface is drawn at about its own size
  o.repeat = false;
  std::string why;
  auto t = rb::Texture::FromImage(image, o, &why);
  if (!t) log::Warn("ui: a picture cannot be uploaded: {}", why);
  return t;
}

// The cache holds the sprite weakly, so it does not keep a picture alive. A failed upload is
// stored as well: it is then drawn white and not tried again while the entry lasts.
unsigned UiRenderer::TextureFor(const SpriteRef& sprite) {
  if (!sprite) return white_->id();
  auto it = sprites_.find(sprite->id());
  if (it == sprites_.end()) {
    SpriteTexture st;
    st.sprite = sprite;
    st.tex.gpu = Upload(sprite->image());
    st.tex.w = sprite->width();
    st.tex.h = sprite->height();
    it = sprites_.emplace(sprite->id(), st).first;
  }
  it->second.tex.lastFrame = frame_;
  return it->second.tex.gpu ? it->second.tex.id() : white_->id();
}

// Size and weight share one key: 20 pixels gives 40 for regular and 41 for bold. A font that fails
// to open is kept as null, so the error is logged once per key.
void* UiRenderer::Font(bool bold, int pixelSize) {
  int key = pixelSize * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = Fonts().OpenFont(FontPath(bold).c_str(), pixelSize);
  if (!f) log::Error("ui: font '{}' cannot be opened: {}", FontPath(bold), SDL_GetError());
  fonts_[key] = f;
  return f;
}

// The result points into texts_, whose nodes do not move, so it holds until Collect erases the
// entry.
const UiRenderer::Texture* UiRenderer::TextTexture(const std::string& text, int pixelSize, bool bold, int wrap,
                                                   int column) {
  // Everything that changes the pixels is in the key, with the text last: a bold 24 pixel "Play",
  // unwrapped and left aligned, is "24b0c0|Play". Colour is left out because the text is
  // rasterised white and tinted when drawn.
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrap) + "c" +
                    std::to_string(column) + "|" + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastFrame = frame_;
    return &it->second;
  }
  auto* font = static_cast<TTF_Font*>(Font(bold, pixelSize));
  if (!font) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  // The lines of a wrapped label line up as the label does (left, centred or right).
  Fonts().SetFontWrappedAlign(font, column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                : column == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* s = wrap > 0 ? Fonts().RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrap))
                            : Fonts().RenderUTF8_Blended(font, text.c_str(), white);
  if (!s) return nullptr;
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, as ImagePixels is filled
  // here.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  ImagePixels pixels{rgba->w, rgba->h, std::vector<uint8_t>(static_cast<size_t>(rgba->w) * rgba->h * 4)};
  SDL_LockSurface(rgba);
  // A surface row can be padded beyond its w * 4 bytes, so rows are copied one by one into the
  // tightly packed buffer.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4, pixels.rgba.data() + static_cast<size_t>(y) * rgba->w * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  Texture t;
  t.w = pixels.width;
  t.h = pixels.height;
  t.gpu = Upload(pixels);
  if (!t.gpu) return nullptr;
  t.lastFrame = frame_;
  return &texts_.emplace(key, t).first->second;
}

// Merges only neighbours with the same texture: a box, a label and another box take three draw
// calls. Sorting by texture would save calls but break the painting order.
void UiRenderer::Push(unsigned texture, const Vertex* v, size_t n) {
  if (texture != batchTexture_) {
    Flush();
    batchTexture_ = texture;
  }
  batch_.insert(batch_.end(), v, v + n);
}

void UiRenderer::Flush() {
  if (batch_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  // Gives the buffer new storage for each batch, so the driver need not wait for the previous draw
  // to finish with the old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  batch_.clear();
}

void UiRenderer::AddImage(const Image& image, const Placement& p, glm::vec4 colour, glm::vec2 toDrawable) {
  Rect r = p.rect;
  // Shrinks the longer side and keeps the centre: a square picture in a 200 by 100 rectangle is
  // drawn 100 by 100.
  if (image.preserveAspect && image.sprite && image.sprite->height() > 0) {
    float aspect = static_cast<float>(image.sprite->width()) / static_cast<float>(image.sprite->height());
    glm::vec2 size = r.size(), c = r.centre();
    if (size.y > 0 && size.x / size.y > aspect) size.x = size.y * aspect;
    else if (aspect > 0) size.y = size.x / aspect;
    r = Rect{c - size * 0.5f, c + size * 0.5f};
  }
  // False from AddRounded means nothing was drawn, and the image goes on as plain triangles.
  if ((image.cornerRadius > 0 || image.shadow > 0) && AddRounded(image, p, r, colour, toDrawable)) return;
  auto tris = FillTriangles(r, image.fillMethod, image.fillOrigin, image.fillAmount, image.fillClockwise);
  if (tris.empty()) return;
  std::vector<Vertex> v;
  v.reserve(tris.size());
  for (const auto& t : tris) {
    glm::vec2 s = ToScreen(p, t.pos) * toDrawable;
    // Pictures are stored top row first.
    v.push_back({s.x, s.y, t.uv.x, 1 - t.uv.y, colour.r, colour.g, colour.b, colour.a});
  }
  Push(TextureFor(image.sprite), v.data(), v.size());
}

bool UiRenderer::AddRounded(const Image& image, const Placement& p, const Rect& r, glm::vec4 colour,
                            glm::vec2 toDrawable) {
  if (image.sprite || image.fillMethod == FillMethod::Radial360) return false;
  // The corners belong to the filled part, so a half-full bar is rounded at its moving end too.
  const Rect filled = FilledPart(r, image.fillMethod, image.fillOrigin, image.fillAmount);
  // True, though nothing is drawn: an empty bar is dealt with, and the caller must not draw it
  // square.
  if (filled.size().x <= 0 || filled.size().y <= 0) return true;
  const float radius = std::max(0.0f, image.cornerRadius);
  if (image.shadow > 0) {
    // Canvas units run y up, so the negative drop moves the shadow down. A shadow of 20 reaches 20
    // beyond the box on each side and sits 7 lower.
    const glm::vec2 spread{image.shadow, image.shadow}, drop{0, -image.shadow * kShadowDrop};
    const Rect shade{filled.min - spread + drop, filled.max + spread + drop};
    // Pushed before the box so that it lies beneath, and scaled by the box's alpha so that both
    // fade together.
    AddNineSlice(p, shade, radius + image.shadow, *soft_, kRoundRadius, {0, 0, 0, kShadowAlpha * colour.a}, toDrawable);
  }
  AddNineSlice(p, filled, radius, *disc_, kRoundRadius, colour, toDrawable);
  return true;
}

// The rectangle and radius are in the element's own units; ToScreen then turns and scales the
// corners with the element.
void UiRenderer::AddNineSlice(const Placement& p, const Rect& r, float radius, const rb::Texture& picture,
                              int pictureRadius, glm::vec4 colour, glm::vec2 toDrawable) {
  const auto tris = NineSliceTriangles(r, radius, pictureRadius);
  if (tris.empty()) return;
  std::vector<Vertex> v;
  v.reserve(tris.size());
  for (const auto& t : tris) {
    glm::vec2 s = ToScreen(p, t.pos) * toDrawable;
    v.push_back({s.x, s.y, t.uv.x, 1 - t.uv.y, colour.r, colour.g, colour.b, colour.a});
  }
  Push(picture.id(), v.data(), v.size());
}

void UiRenderer::AddFocusRing(const FocusRing& ring, glm::vec2 toDrawable) {
  const Placement& p = ring.placement;
  // Guards the divisions by the scale below.
  if (p.scale <= 0) return;
  // At scale 2 the 8 pixels become 4 units. The ring's outer edge lies gap plus line width away,
  // which leaves the gap itself free.
  const float gap = (kRingGap + kRingPixels) / p.scale;  // window pixels to the element's units
  const Rect r{p.rect.min - glm::vec2(gap), p.rect.max + glm::vec2(gap)};
  AddNineSlice(p, r, kRingRadius / p.scale, *ring_, kRoundRadius, ring.colour, toDrawable);
}

void UiRenderer::AddText(const Text& text, const Placement& p, glm::vec4 colour, glm::vec2 toDrawable) {
  if (text.text.empty()) return;
  // Glyphs are rasterised at their final size in drawable pixels: font size 20 at scale 1.5 on a
  // drawable twice the window's height gives 60.
  float pixelsPerUnit = p.scale * toDrawable.y;
  int px = std::clamp(static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)), 1, kMaxFontPixels);
  glm::vec2 rsize = p.rect.size();
  // At least 1, because 0 tells TextTexture not to wrap.
  int wrap = text.wrap ? std::max(1, static_cast<int>(rsize.x * pixelsPerUnit)) : 0;
  const Texture* tex = TextTexture(text.text, px, text.bold, wrap, static_cast<int>(text.alignment) % 3);
  if (!tex || pixelsPerUnit <= 0) return;
  glm::vec2 size{tex->w / pixelsPerUnit, tex->h / pixelsPerUnit};
  if (text.bestFit && size.x > 0 && size.y > 0) {
    // Only ever shrinks: a 300 by 40 label in a 150 by 40 rectangle gets 0.5 and is drawn 150 by
    // 20. The texture stays the same and is merely drawn smaller.
    float f = std::min({1.0f, rsize.x / size.x, rsize.y / size.y});
    size *= f;
  }
  // The alignment counts row by row, three columns each: 5 is row 1, column 2, the middle right.
  int a = static_cast<int>(text.alignment);
  int col = a % 3, row = a / 3;  // col 0 left, 1 centre, 2 right; row 0 upper, 1 middle, 2 lower
  glm::vec2 lo;
  lo.x = col == 0 ? p.rect.min.x : col == 1 ? p.rect.centre().x - size.x / 2 : p.rect.max.x - size.x;
  // With y up, an upper label hangs from max.y and a lower one stands on min.y.
  lo.y = row == 2 ? p.rect.min.y : row == 1 ? p.rect.centre().y - size.y / 2 : p.rect.max.y - size.y;
  glm::vec2 hi = lo + size;
  // All four corners are transformed, since a turned element's quad is not parallel to the
  // screen's axes. The lower corners get v = 1 because the text's top row is stored first.
  glm::vec2 c00 = ToScreen(p, lo) * toDrawable, c11 = ToScreen(p, hi) * toDrawable;
  glm::vec2 c10 = ToScreen(p, {hi.x, lo.y}) * toDrawable, c01 = ToScreen(p, {lo.x, hi.y}) * toDrawable;
  auto V = [&](glm::vec2 s, float u, float v) { return Vertex{s.x, s.y, u, v, colour.r, colour.g, colour.b, colour.a}; };
  Vertex v[6] = {V(c00, 0, 1), V(c10, 1, 1), V(c11, 1, 0), V(c00, 0, 1), V(c11, 1, 0), V(c01, 0, 0)};
  Push(tex->id(), v, 6);
}

// Must run after the final Flush: batched vertices refer to textures by id alone, and erasing an
// entry can free its texture.
void UiRenderer::Collect() {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.sprite.expired() || frame_ - it->second.tex.lastFrame > kKeepFrames) {
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastFrame > kKeepFrames) {
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Expects the items back to front, the order in which they are painted.
void UiRenderer::Draw(const std::vector<DrawItem>& items, glm::ivec2 window, const FocusRing* focus) {
  ++frame_;
  int dw = window.x, dh = window.y;
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(w, &dw, &dh);
  // Nothing can be drawn into an empty window or drawable, and the divisions below need a window
  // size above zero.
  if (dw <= 0 || dh <= 0 || window.x <= 0 || window.y <= 0) return;
  drawable_ = {static_cast<float>(dw), static_cast<float>(dh)};
  glm::vec2 toDrawable{drawable_.x / static_cast<float>(window.x), drawable_.y / static_cast<float>(window.y)};

  // These three switches are put back at the end. Blending, the viewport and the program stay as
  // set here, so whatever draws next has to set its own.
  GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  GLboolean cull = glIsEnabled(GL_CULL_FACE);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the framebuffer's alpha adds up coverage instead of being
  // multiplied by the source alpha twice.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_->Use();
  glUniform2f(screenUniform_, drawable_.x, drawable_.y);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not remember this binding, and Flush uploads through it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  batchTexture_ = 0;
  for (const DrawItem& item : items) {
    const Graphic* g = item.graphic;
    glm::vec4 colour = g->color * g->stateTint;
    colour.a *= item.placement.alpha;
    // An invisible element is not stamped either, so a label that stays faded out loses its
    // texture after kKeepFrames.
    if (colour.a <= 0.001f) continue;
    if (auto* image = dynamic_cast<const Image*>(g)) AddImage(*image, item.placement, colour, toDrawable);
    else if (auto* text = dynamic_cast<const Text*>(g)) AddText(*text, item.placement, colour, toDrawable);
  }
  if (focus) AddFocusRing(*focus, toDrawable);  // over everything, so it is never hidden
  // Push flushes only on a change of texture, so the last batch is still waiting here.
  Flush();

  glBindVertexArray(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  Collect();
}

}  // namespace rb::ui

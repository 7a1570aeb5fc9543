#pragma once
// Graphics quality levels: 0 low, 1 medium, 2 high, and anything above 2 (vehicle selection asks for 6)
// the highest. A level sets the render scale (the scene is drawn at that share of the window's size and
// stretched to fit), whether the sun casts shadows and how sharp they are, the share of particles that
// effects emit, whether the light is worked out per pixel or, cheaper, per vertex, and at the low level a
// coarser ground and no parts too small or too deep in the fog to see, with cheaper texture reads, the
// ground drawn after what stands on it and the small picture stretched by repeating its pixels. The level
// belongs to the world of the run; it starts at 2.
#include <string>

#include "platform/core/system.h"

namespace rb {

struct QualityLevelSettings {
  std::string name;
  float renderScale = 1.0f;    // 0..1 of the window's pixels
  bool shadows = true;
  int shadowMapSize = 1024;    // texels along each side of the shadow map
  float shadowDistance = 60;   // metres in front of the camera that receive shadows
  float particleScale = 1.0f;  // share of each effect's particles that are emitted
  bool simpleShading = false;  // light worked out per vertex, without highlights (the low level)
  // Meshes that have a coarser stand-in (the ground's chunks) draw that instead.
  bool coarseMeshes = false;
  // Parts that would cover less than this many pixels from their centre to their edge in the picture are
  // left out (0 draws everything in view), as are those wholly beyond the fog's end: far-off triangles of a
  // pixel or less cost the software rasteriser as much as near ones and show nothing readable.
  float minPixelRadius = 0;
  // Smooth textures blend the two mipmap levels nearest the drawn size; off reads the nearest one alone
  // (half the texels, a faint step where the ground's detail halves).
  bool blendMipmaps = true;
  // The ground is drawn after the other opaque parts: the depth test then skips its pixels hidden behind
  // them, which would otherwise be shaded first and covered after. It loses depth ties as before.
  bool groundLast = false;
  // The picture drawn at the render scale is stretched to the window by repeating its pixels rather than
  // blending neighbours: cheaper, and crisp where the scale is a half.
  bool sharpStretch = false;
};

// The settings of a level: below 0 counts as 0, above 2 as the highest.
const QualityLevelSettings& SettingsForQualityLevel(int level);

class GraphicsQuality : public WorldSystem {
 public:
  static constexpr int kDefaultLevel = 2;
  int level() const { return level_; }
  // Keeps the level as asked (6 stays 6); what it means is SettingsForQualityLevel.
  void SetLevel(int level) { level_ = level; }
  const QualityLevelSettings& settings() const { return SettingsForQualityLevel(level_); }

  // The world's quality. Every world started by the app has it (a registered system); a world built bare,
  // as tests do, gets it on first use.
  static GraphicsQuality& Of(World& world);

 private:
  int level_ = kDefaultLevel;
};

// The quality of the current world, for game code.
struct QualitySettings {
  static void SetQualityLevel(int level);
  static int GetQualityLevel();
};

}  // namespace rb

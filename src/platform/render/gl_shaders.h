#pragma once
// GLSL 3.30 core sources of the renderer's programs. Internal to the renderer.
#include <string>

namespace rb::gl::shaders {

// The environment's colour grading, shared by the programs that draw the scene (not the interface).
// uGrade: exposure, contrast, saturation, and 1 when grading is on.
inline const char* kGradeGlsl = R"(
uniform vec4 uGrade;
uniform vec3 uLift;
uniform vec3 uGain;
vec3 Grade(vec3 c) {
  if (uGrade.w < 0.5) return c;
  c *= uGrade.x;
  c = (c - 0.5) * uGrade.y + 0.5;
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(l), c, uGrade.z);
  c = clamp(c, 0.0, 1.0);
  return clamp(c * uGain + uLift * (1.0 - c), 0.0, 1.0);
}
)";

// A fragment program: the version line, the grading function, then its body.
inline std::string Fragment(const char* body) { return std::string("#version 330 core\n") + kGradeGlsl + body; }

// A mesh vertex program: the version line, the vertex and per-instance inputs both mesh programs read (their
// locations are the renderer's attribute slots), then its body.
inline std::string MeshVertex(const char* body) {
  return std::string("#version 330 core\n") + R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
layout(location = 12) in vec2 iOffset;
layout(location = 13) in vec4 aColor;
)" + body;
}

// Lit, textured meshes with the sun's shadow and fog.
// Per instance: the model matrix, the normal matrix, the colour, (tiling x, tiling y, specular,
// emission) and the texture offset. Parts that share a mesh and a texture are drawn in one instanced call.
inline const char* kMeshVertex = R"(uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
out vec4 vColor;
out vec2 vMaterial;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(iNormal * aNormal);
  vUv = aUv * iParams.xy + iOffset;
  vLight = uLightViewProj * world;
  vColor = iColor * aColor;
  vMaterial = iParams.zw;
  gl_Position = uViewProj * world;
}
)";

inline const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in vec4 vColor;
in vec2 vMaterial;            // specular, emission
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uToLight;        // unit vector towards the sun
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;  // the ambient on surfaces facing down
uniform float uRim;           // silhouette light on upright surfaces
uniform vec3 uCameraPos;
uniform int uFogMode;         // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;      // start, end, density
uniform sampler2DShadow uShadowMap;
uniform int uShadows;         // 0 none, 1 four taps, 2 nine taps
uniform float uShadowStrength;
uniform float uShadowTexel;   // one texel of the map, in its 0..1 coordinates
uniform float uShadowBias;    // one texel of the map, in its depth units
out vec4 fragColor;

float FogAmount(float d) {
  float visible = 1.0;
  if (uFogMode == 1) visible = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
  else if (uFogMode == 2) visible = exp(-uFogParams.z * d);
  else if (uFogMode == 3) visible = exp(-(uFogParams.z * d) * (uFogParams.z * d));
  return uFogMode == 0 ? 0.0 : 1.0 - clamp(visible, 0.0, 1.0);
}

float Lit(vec3 n) {
  if (uShadows == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, uToLight), 0.0, 1.0);
  p.z -= uShadowBias * (1.0 + 3.0 * slope);
  float sum = 0.0;
  if (uShadows == 1) {
    for (int i = 0; i < 4; ++i) {
      vec2 o = vec2((i & 1) == 0 ? -0.5 : 0.5, i < 2 ? -0.5 : 0.5) * uShadowTexel;
      sum += texture(uShadowMap, vec3(p.xy + o, p.z));
    }
    return sum * 0.25;
  }
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z));
  return sum / 9.0;
}

void main() {
  vec4 base = vColor;
  if (uHasTexture != 0) base *= texture(uTexture, vUv);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uToLight), 0.0);
  float shade = diffuse > 0.0 ? mix(1.0, Lit(n), uShadowStrength) : 1.0;
  vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(uCameraPos - vWorld);
  vec3 h = normalize(toEye + uToLight);
  float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), 48.0) * vMaterial.x : 0.0;
  float rim = uRim * pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * (1.0 - abs(n.y));
  vec3 lit = base.rgb * (ambient + uLightColor * diffuse * shade) + uLightColor * specular * shade + uAmbient * rim;
  vec3 color = mix(lit, base.rgb, clamp(vMaterial.y, 0.0, 1.0));
  color = mix(color, uFogColor, FogAmount(length(uCameraPos - vWorld)));
  fragColor = vec4(Grade(color), base.a);
}
)";

// The low quality's meshes: the same light worked out once per vertex instead of once per pixel, with no
// highlights and no shadows; the pixels only take the texture and the fog. Faces that turn away from the
// camera are culled, so the vertex's own side is the lit one.
inline const char* kMeshSimpleVertex = R"(uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
out vec4 vColor;
out vec3 vLight;
out vec2 vUv;
out float vFog;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
  vLight = mix(ambient + uLightColor * diffuse, vec3(1.0), clamp(iParams.w, 0.0, 1.0));
  vColor = iColor * aColor;
  vUv = aUv * iParams.xy + iOffset;
  float d = length(uCameraPos - world.xyz);
  float visible = 1.0;
  if (uFogMode == 1) visible = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
  else if (uFogMode == 2) visible = exp(-uFogParams.z * d);
  else if (uFogMode == 3) visible = exp(-(uFogParams.z * d) * (uFogParams.z * d));
  vFog = uFogMode == 0 ? 0.0 : 1.0 - clamp(visible, 0.0, 1.0);
  gl_Position = uViewProj * world;
}
)";

inline const char* kMeshSimpleFragment = R"(
in vec4 vColor;
in vec3 vLight;
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 base = vColor;
  if (uHasTexture != 0) base *= texture(uTexture, vUv);
  fragColor = vec4(Grade(mix(base.rgb * vLight, uFogColor, vFog)), base.a);
}
)";

// Depth from the sun, for the shadow map.
inline const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPosition, 1.0); }
)";

inline const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: a gradient from the horizon to the zenith, with a glow around the sun. One triangle covers
// the viewport; each pixel finds its view direction from the inverse view-projection.
inline const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;          // under the horizon
uniform vec4 uSkyParams;      // curve, sun glow, clouds 0..1, cloud scale
uniform vec3 uCloudColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}

void main() {
  vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 sky = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, uSkyParams.x)) : mix(uHorizon, uBelow, min(-up * 4.0, 1.0));
  float sun = max(dot(dir, uToLight), 0.0);
  if (uSkyParams.z > 0.0 && up > 0.0) {
    // Clouds on a high flat layer: two octaves of noise, thinning towards the horizon.
    vec2 uv = dir.xz / (up + 0.12) * (0.9 / max(uSkyParams.w, 0.05));
    float n = Noise(uv) * 0.65 + Noise(uv * 2.7 + 13.0) * 0.35;
    float cover = smoothstep(1.0 - uSkyParams.z, 1.25 - uSkyParams.z * 0.5, n) * smoothstep(0.0, 0.25, up);
    vec3 cloud = uCloudColor * (0.82 + 0.18 * n) + uLightColor * pow(sun, 6.0) * 0.25;
    sky = mix(sky, cloud, cover * 0.9);
  }
  sky += uLightColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.12) * uSkyParams.y;
  fragColor = vec4(Grade(sky), 1.0);
}
)";

// The low quality's sky: the same gradient from the horizon to the zenith without the clouds and the
// sun's glow, its view direction worked out at the corners of the triangle and carried across it (a ray's
// direction is linear across the screen), so a pixel only normalises it.
inline const char* kSkySimpleVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 a = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkySimpleFragment = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec4 uSkyParams;      // curve, sun glow, clouds 0..1, cloud scale
out vec4 fragColor;
void main() {
  float up = normalize(vDir).y;
  vec3 sky = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, uSkyParams.x)) : mix(uHorizon, uBelow, min(-up * 4.0, 1.0));
  fragColor = vec4(Grade(sky), 1.0);
}
)";

// Particles: quads built on the CPU; kind 0 a soft round puff, 1 a streak, 2 a hard-edged chunk, 3 a thin
// ring (lying on the ground).
inline const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aUvKind;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vUvKind;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUvKind = aUvKind;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline const char* kParticleFragment = R"(
in vec3 vUvKind;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
void main() {
  vec2 c = vUvKind.xy * 2.0 - 1.0;
  float a;
  if (vUvKind.z < 0.5) a = 1.0 - smoothstep(0.45, 1.0, length(c));
  else if (vUvKind.z < 1.5) a = (1.0 - c.y * c.y) * clamp(vUvKind.x * 1.5, 0.0, 1.0);
  else if (vUvKind.z < 2.5) a = 1.0 - smoothstep(0.75, 0.9, max(abs(c.x), abs(c.y * 0.8 + c.x * 0.3)));
  else a = 1.0 - smoothstep(0.0, 0.12, abs(length(c) - 0.86));
  float d = length(uCameraPos - vWorld);
  float visible = 1.0;
  if (uFogMode == 1) visible = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
  else if (uFogMode == 2) visible = exp(-uFogParams.z * d);
  else if (uFogMode == 3) visible = exp(-(uFogParams.z * d) * (uFogParams.z * d));
  float fog = uFogMode == 0 ? 0.0 : 1.0 - clamp(visible, 0.0, 1.0);
  fragColor = vec4(Grade(mix(vColor.rgb, uFogColor, fog)), vColor.a * a * (1.0 - fog));
}
)";

}  // namespace rb::gl::shaders

// GLSL ES 3.00 sources (the one dialect of GLES 3.0 and WebGL 2).
#pragma once

namespace render::shaders {

// Instanced lit meshes. Instance: model matrix (4 columns), colour, emissive (w: receives shadows).
inline constexpr const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmissive;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vEmissive;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = transpose(inverse(mat3(m))) * aNormal;
  vColor = iColor;
  vEmissive = iEmissive;
  vUv = aUv;
  vShadowPos = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// A uFlat with positive alpha replaces the whole result, before lighting or fog. fract() repeats
// vUv inside uTexRect, so a uv of 2.25 reads a quarter of the way into the rectangle, not a
// neighbour in the atlas. uLightDir points away from the light, hence the minus. Points outside
// the shadow map count as lit, and the bias grows from 1.5 uShadowTexel facing the light to nearly
// 4.5 at grazing angles (3 at ndl 0.5). Fog comes after emissive, so glowing parts fade too;
// limits 10 and 50 give half fog at distance 30.
inline constexpr const char* kMeshFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uAtlas;
uniform vec4 uTexRect;
uniform float uTextured;
uniform float uUnlit;
uniform vec3 uCamPos;
uniform vec3 uFog;
uniform vec3 uFogColor;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vEmissive;
in vec2 vUv;
in vec4 vShadowPos;
uniform vec4 uFlat;
out vec4 fragColor;
void main() {
  if (uFlat.a > 0.0) {
    fragColor = uFlat;
    return;
  }
  vec3 n = normalize(vNormal);
  vec4 albedo = vColor;
  if (uTextured > 0.5) albedo *= texture(uAtlas, uTexRect.xy + fract(vUv) * uTexRect.zw);
  vec3 col;
  if (uUnlit > 0.5) {
    col = albedo.rgb;
  } else {
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = 1.0;
    if (uShadowOn > 0.5 && vEmissive.w > 0.5 && ndl > 0.0) {
      vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
      if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        float bias = uShadowTexel * (1.5 + 3.0 * (1.0 - ndl));
        shadow = texture(uShadowMap, vec3(p.xy, p.z - bias));
      }
    }
    float direct = ndl * mix(1.0 - uShadowStrength, 1.0, shadow);
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    col = albedo.rgb * (ambient + uLightColor * direct);
  }
  col += vEmissive.rgb;
  if (uFog.z > 0.5) {
    float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    col = mix(col, uFogColor, f);
  }
  fragColor = vec4(col, albedo.a);
}
)";

// Attributes keep the locations they have in kMeshVs, gaps included, so one mesh and instance
// layout can feed both programs. uLightViewProj has to be the matrix kMeshVs gets: the mesh shader
// compares its own light-space depth with the stored one, and a different matrix would misplace
// the shadows.
inline constexpr const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// The body is empty because depth comes from gl_Position without it; the shader exists since a
// GLES 3.0 program does not link without a fragment stage.
inline constexpr const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Screen UI, world text and trails: one vertex format, the mode picks how a fragment is coloured:
// 0 sprite × colour, 1 SDF glyph (with outline), 2 ribbon with soft edges, 3 vignette.
inline constexpr const char* kOverlayVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in float aMode;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
flat out int vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vMode = int(aMode + 0.5);
  gl_Position = uProj * vec4(aPos, 1.0);
}
)";

// vMode is flat, so a whole triangle takes one branch. In the glyph field 0.5 is the letter's edge
// and 0.3 the outline's outer edge; w follows the screen-space slope, keeping both ramps about a
// pixel wide at larger sizes, and d = 0.4 with w = 0.05 is pure outline. A ribbon is at full alpha
// from a quarter of its width inwards. The vignette needs uv running 0 to 1 over the quad: r is 0
// in the centre and 1 in the corners, where alpha reaches about 97 % of the colour's.
inline constexpr const char* kOverlayFs = R"(#version 300 es
precision highp float;
uniform sampler2D uSprites;
uniform sampler2D uFont;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
flat in int vMode;
out vec4 fragColor;
void main() {
  if (vMode == 0) {
    fragColor = texture(uSprites, vUv) * vColor;
  } else if (vMode == 1) {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.01);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = smoothstep(0.3 - w, 0.3 + w, d);
    vec3 rgb = mix(vOutline.rgb, vColor.rgb, fill);
    float a = mix(vOutline.a * edge, vColor.a, fill);
    fragColor = vec4(rgb, a);
  } else if (vMode == 2) {
    float across = 1.0 - abs(vUv.y * 2.0 - 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.0, 0.5, across));
  } else {
    float r = length(vUv - 0.5) * 1.4142;
    fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.55, 1.05, r));
  }
  if (fragColor.a < 0.002) discard;
}
)";

// Particles: instanced camera-facing quads. Instance: position + size, colour, atlas rect, spin.
inline constexpr const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iRect;
layout(location = 4) in float iSpin;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  float c = cos(iSpin), s = sin(iSpin);
  vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
  vec3 w = iPosSize.xyz + (uCamRight * r.x + uCamUp * r.y) * iPosSize.w;
  vUv = iRect.xy + vec2(aCorner.x + 0.5, 0.5 - aCorner.y) * iRect.zw;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Alpha is the texel's times the instance's, so a particle fading out drops below the threshold,
// about half an 8-bit step, and its fragments then write neither colour nor depth.
inline constexpr const char* kParticleFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uSprites;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uSprites, vUv) * vColor;
  if (fragColor.a < 0.002) discard;
}
)";

}  // namespace render::shaders

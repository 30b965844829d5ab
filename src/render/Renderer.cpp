// The GLES 3 renderer.
//
// Per frame: (1) advance effects, lay the UI out; (2) collect mesh instances from every active
// MeshRenderer (a primitive is one instance, a model one per part), cull them against the camera's
// frustum, and bucket them by (mesh, texture, unlit, mirrored, transparent) — the colour, emissive
// and shadow flag travel per instance, so a bucket is one instanced draw whatever the materials; (3) shadow
// pass: every caster, bucketed by mesh, into a depth map seen from the light through an orthographic
// box around the camera's focus on the ground, snapped to whole texels so shadows do not shimmer
// when the camera moves; (4) main pass: background gradient, opaque buckets, transparent buckets,
// particles (instanced billboards, blended then additive), trails and world text; (5) the UI: one
// vertex stream in draw order (hierarchy order) for sprites, fills and SDF text, plus the vignette,
// drawn in one call.
// All instance data of a frame goes up in one buffer; buckets draw from offsets into it.
#include "render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Trail.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "engine/ui/UiSystem.h"
#include "render/BakedAssets.h"
#include "render/Gl.h"
#include "render/MeshBuilder.h"
#include "render/Shaders.h"
#include "render/TextLayout.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kShadowSize = 2048;
constexpr float kShadowDepthRange = 160.0f;

struct InstanceData {
  float m[16];
  float color[4];
  float emissive[4];  // w: receives shadows
};
static_assert(sizeof(InstanceData) == 96);

struct OverlayVertex {
  float pos[3];
  float uv[2];
  float color[4];
  float outline[4];
  float mode;
};

struct ParticleInstance {
  float posSize[4];
  float color[4];
  float rect[4];
  float spin;
};

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  int vertexCount = 0;
  float radius = 0.0f;
};

struct PartInfo {
  int mesh;
  Mat4 local;
  int slot;
};

enum OverlayMode { kModeSprite = 0, kModeGlyph = 1, kModeRibbon = 2, kModeVignette = 3 };

GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (v == 0) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (f == 0) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof(log), nullptr, log);
    error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint LoadPngTexture(const unsigned char* png, unsigned int size, int channels, int& w, int& h) {
  int comp = 0;
  unsigned char* pixels = stbi_load_from_memory(png, static_cast<int>(size), &w, &h, &comp, channels);
  if (pixels == nullptr) return 0;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8;
  const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  stbi_image_free(pixels);
  return tex;
}

void SetColor(float out[4], Color c) {
  out[0] = c.x;
  out[1] = c.y;
  out[2] = c.z;
  out[3] = c.w;
}

float MaxScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

class RendererImpl {
 public:
  bool Init(int width, int height);
  void Resize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
  }
  void Render(engine::Scene& scene);
  void Shutdown();

  FrameStats stats;
  std::string error;
  int m_width = 1;
  int m_height = 1;

 private:
  // --- collection ---
  void CollectMeshes(engine::Scene& scene, const engine::Camera* camera);
  void AddInstance(int mesh, const Mat4& world, const engine::Material* mat, const engine::MeshRenderer& r,
                   const std::array<engine::FrustumPlane, 6>* planes);
  const std::vector<PartInfo>& PartsOf(const engine::Model& model);
  int SpriteIndex(const std::string& name);
  Vec4 SpriteUv(int index) const;  // normalised (u, v, du, dv)
  // --- passes ---
  Mat4 ShadowMatrix(const engine::Camera& camera, const engine::Light& light) const;
  void ShadowPass(const Mat4& lightViewProj);
  void DrawBuckets(bool transparent);
  void BindInstances(size_t byteOffset);
  void DrawParticles(engine::Scene& scene, const engine::Camera& camera);
  void DrawWorldOverlay(engine::Scene& scene, const engine::Camera& camera);
  void DrawOverlay(const std::vector<OverlayVertex>& vertices, const Mat4& proj, bool additive);
  // --- UI ---
  void BuildUi(engine::Scene& scene);
  void UiWalk(engine::SceneObject& object);
  void EmitImage(const engine::Image& image, const engine::RectTransform& rect, bool pressed);
  void EmitText(const engine::Text& text, const engine::RectTransform& rect);
  void EmitQuad(std::vector<OverlayVertex>& out, const Mat4& m, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi,
                Color c, int mode, Color outline = Color(0.0f));
  void EmitScreenQuad(Vec2 lo, Vec2 hi, Color bottom, Color top, int mode);

  GLuint m_meshProgram = 0, m_depthProgram = 0, m_overlayProgram = 0, m_particleProgram = 0;
  std::unordered_map<std::string, GLint> m_uniforms;
  GLint U(GLuint program, const char* name);

  std::vector<GpuMesh> m_meshes;  // index = position in engine::PrimitiveMeshNames()
  GLuint m_instanceVbo = 0;
  GLuint m_overlayVao = 0, m_overlayVbo = 0;
  GLuint m_particleVao = 0, m_particleCornerVbo = 0, m_particleVbo = 0;
  GLuint m_spriteTex = 0, m_fontTex = 0;
  int m_spriteW = 1, m_spriteH = 1, m_fontW = 1, m_fontH = 1;
  GLuint m_shadowTex = 0, m_shadowFbo = 0;

  // Frame data (kept between frames for their capacity).
  std::map<uint64_t, std::vector<InstanceData>> m_buckets;
  std::vector<std::vector<InstanceData>> m_casters;
  std::vector<InstanceData> m_upload;
  std::map<uint64_t, size_t> m_bucketOffsets;
  std::vector<size_t> m_casterOffsets;
  std::vector<OverlayVertex> m_ui, m_worldAlpha, m_worldAdd;
  std::vector<ParticleInstance> m_particlesAlpha, m_particlesAdd;
  std::vector<GlyphQuad> m_glyphs;
  std::unordered_map<const engine::Model*, std::vector<PartInfo>> m_parts;
  std::unordered_map<std::string, int> m_spriteIndex;
  std::vector<std::string> m_warned;
  long long m_effectsFrame = -1;
  engine::RenderSettings* m_defaults = nullptr;
  int m_whiteSprite = -1;
  Vec3 m_camPos{0.0f};
};

GLint RendererImpl::U(GLuint program, const char* name) {
  std::string key = std::to_string(program) + ":" + name;
  auto it = m_uniforms.find(key);
  if (it != m_uniforms.end()) return it->second;
  const GLint loc = glGetUniformLocation(program, name);
  m_uniforms.emplace(std::move(key), loc);
  return loc;
}

bool RendererImpl::Init(int width, int height) {
  Resize(width, height);
  m_meshProgram = Link(shaders::kMeshVs, shaders::kMeshFs, error);
  if (m_meshProgram == 0) return false;
  m_depthProgram = Link(shaders::kDepthVs, shaders::kDepthFs, error);
  if (m_depthProgram == 0) return false;
  m_overlayProgram = Link(shaders::kOverlayVs, shaders::kOverlayFs, error);
  if (m_overlayProgram == 0) return false;
  m_particleProgram = Link(shaders::kParticleVs, shaders::kParticleFs, error);
  if (m_particleProgram == 0) return false;

  glGenBuffers(1, &m_instanceVbo);
  for (const std::string& name : engine::PrimitiveMeshNames()) {
    const MeshData data = BuildPrimitive(name);
    GpuMesh gm;
    gm.vertexCount = static_cast<int>(data.vertices.size());
    gm.radius = data.boundingRadius;
    glGenVertexArrays(1, &gm.vao);
    glBindVertexArray(gm.vao);
    glGenBuffers(1, &gm.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    for (int a = 3; a <= 8; ++a) {
      glEnableVertexAttribArray(static_cast<GLuint>(a));
      glVertexAttribDivisor(static_cast<GLuint>(a), 1);
    }
    m_meshes.push_back(gm);
  }

  glGenVertexArrays(1, &m_overlayVao);
  glBindVertexArray(m_overlayVao);
  glGenBuffers(1, &m_overlayVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(20));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(36));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(52));

  glGenVertexArrays(1, &m_particleVao);
  glBindVertexArray(m_particleVao);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &m_particleCornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m_particleCornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(0));
  glGenBuffers(1, &m_particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
  const GLsizei ps = sizeof(ParticleInstance);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(32));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(48));
  for (GLuint a = 1; a <= 4; ++a)
    glVertexAttribDivisor(a, 1);
  glBindVertexArray(0);

  m_spriteTex = LoadPngTexture(baked::kSpriteAtlasPng, baked::kSpriteAtlasPngSize, 4, m_spriteW, m_spriteH);
  m_fontTex = LoadPngTexture(baked::kFontAtlasPng, baked::kFontAtlasPngSize, 1, m_fontW, m_fontH);
  if (m_spriteTex == 0 || m_fontTex == 0) {
    error = "cannot decode the baked atlases";
    return false;
  }

  glGenTextures(1, &m_shadowTex);
  glBindTexture(GL_TEXTURE_2D, m_shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m_shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::LogWarning("renderer: shadow map framebuffer incomplete; shadows off");
    glDeleteFramebuffers(1, &m_shadowFbo);
    m_shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  m_casters.resize(m_meshes.size());
  m_casterOffsets.resize(m_meshes.size());
  m_defaults = new engine::RenderSettings();
  m_whiteSprite = -1;
  return true;
}

void RendererImpl::Shutdown() {
  for (GpuMesh& m : m_meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  m_meshes.clear();
  GLuint buffers[] = {m_instanceVbo, m_overlayVbo, m_particleCornerVbo, m_particleVbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {m_overlayVao, m_particleVao};
  glDeleteVertexArrays(2, vaos);
  GLuint textures[] = {m_spriteTex, m_fontTex, m_shadowTex};
  glDeleteTextures(3, textures);
  if (m_shadowFbo != 0) glDeleteFramebuffers(1, &m_shadowFbo);
  for (GLuint p : {m_meshProgram, m_depthProgram, m_overlayProgram, m_particleProgram})
    if (p != 0) glDeleteProgram(p);
  m_meshProgram = m_depthProgram = m_overlayProgram = m_particleProgram = 0;
  delete m_defaults;
  m_defaults = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sprites

int RendererImpl::SpriteIndex(const std::string& name) {
  auto it = m_spriteIndex.find(name);
  if (it != m_spriteIndex.end()) return it->second;
  int index = -1;
  const baked::Sprite* end = baked::kSprites + baked::kSpriteCount;
  const baked::Sprite* s =
      std::lower_bound(baked::kSprites, end, name,
                       [](const baked::Sprite& a, const std::string& n) { return n.compare(a.name) > 0; });
  if (s != end && name == s->name) index = static_cast<int>(s - baked::kSprites);
  if (index < 0 && !name.empty())
    engine::LogWarning("renderer: no sprite named \"" + name + "\" (drawn plain)");
  m_spriteIndex.emplace(name, index);
  return index;
}

Vec4 RendererImpl::SpriteUv(int index) const {
  const float w = static_cast<float>(m_spriteW), h = static_cast<float>(m_spriteH);
  if (index < 0) return Vec4((baked::kWhiteX + 1.5f) / w, (baked::kWhiteY + 1.5f) / h, 1.0f / w, 1.0f / h);
  const baked::Sprite& s = baked::kSprites[index];
  return Vec4(s.x / w, s.y / h, s.w / w, s.h / h);
}

// ---------------------------------------------------------------------------------------------
// Meshes

const std::vector<PartInfo>& RendererImpl::PartsOf(const engine::Model& model) {
  auto it = m_parts.find(&model);
  if (it != m_parts.end()) return it->second;
  std::vector<PartInfo> parts;
  const auto& names = engine::PrimitiveMeshNames();
  for (const engine::ModelPart& p : model.parts) {
    const int mesh = static_cast<int>(std::find(names.begin(), names.end(), p.mesh) - names.begin());
    if (mesh >= static_cast<int>(names.size())) continue;
    const Mat4 local =
        glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(Mat4(1.0f), p.scale);
    parts.push_back({mesh, local, p.slot});
  }
  return m_parts.emplace(&model, std::move(parts)).first->second;
}

void RendererImpl::AddInstance(int mesh, const Mat4& world, const engine::Material* mat,
                               const engine::MeshRenderer& r,
                               const std::array<engine::FrustumPlane, 6>* planes) {
  static const engine::Material kDefault = [] {
    engine::Material m;
    m.color = Color(0.92f, 0.89f, 0.84f, 1.0f);
    return m;
  }();
  if (mat == nullptr) mat = &kDefault;
  InstanceData inst;
  std::memcpy(inst.m, glm::value_ptr(world), sizeof(inst.m));
  SetColor(inst.color, mat->color * r.tint);
  SetColor(inst.emissive, Color(Vec3(mat->emissive), r.receiveShadows ? 1.0f : 0.0f));
  const bool transparent = inst.color[3] < 0.999f;
  if (transparent && inst.color[3] <= 0.001f) return;  // invisible (trigger volumes)
  if (r.castShadows && !transparent && !mat->unlit) m_casters[static_cast<size_t>(mesh)].push_back(inst);
  if (planes != nullptr) {
    const Vec3 centre(world[3]);
    const float radius = m_meshes[static_cast<size_t>(mesh)].radius * MaxScale(world);
    for (const engine::FrustumPlane& p : *planes)
      if (p.SignedDistance(centre) < -radius) {
        ++stats.culled;
        return;
      }
  }
  const int texture = mat->texture.empty() ? -1 : SpriteIndex(mat->texture);
  // A mirrored instance (negative scale) turns its faces inside out: drawn with the other winding.
  const bool mirrored = glm::determinant(Mat4(world)) < 0.0f;
  const uint64_t key = static_cast<uint64_t>(mesh) | (static_cast<uint64_t>(texture + 1) << 8) |
                       (static_cast<uint64_t>(mat->unlit ? 1 : 0) << 24) |
                       (static_cast<uint64_t>(mirrored ? 1 : 0) << 25) |
                       (static_cast<uint64_t>(transparent ? 1 : 0) << 40);
  m_buckets[key].push_back(inst);
  ++stats.instances;
}

void RendererImpl::CollectMeshes(engine::Scene& scene, const engine::Camera* camera) {
  for (auto& [key, list] : m_buckets)
    list.clear();
  for (auto& list : m_casters)
    list.clear();
  std::array<engine::FrustumPlane, 6> planes;
  if (camera != nullptr) planes = camera->FrustumPlanes();
  const auto& names = engine::PrimitiveMeshNames();
  for (engine::MeshRenderer* r : scene.FindAll<engine::MeshRenderer>()) {
    if (!r->IsActiveAndEnabled()) continue;
    const Mat4& world = r->Node().LocalToWorld();
    if (r->IsPrimitive()) {
      const int mesh = static_cast<int>(std::find(names.begin(), names.end(), r->mesh) - names.begin());
      AddInstance(mesh, world, r->MaterialAt(0), *r, camera != nullptr ? &planes : nullptr);
      continue;
    }
    const engine::Model* model = nullptr;
    try {
      model = r->GetModel();
    } catch (const std::exception& e) {
      if (std::find(m_warned.begin(), m_warned.end(), r->mesh) == m_warned.end()) {
        m_warned.push_back(r->mesh);
        engine::LogError(std::string("renderer: ") + e.what());
      }
    }
    if (model == nullptr) continue;
    for (const PartInfo& part : PartsOf(*model))
      AddInstance(part.mesh, world * part.local, r->MaterialAt(part.slot), *r,
                  camera != nullptr ? &planes : nullptr);
  }
  // One upload: buckets, then casters.
  m_upload.clear();
  m_bucketOffsets.clear();
  for (auto& [key, list] : m_buckets) {
    if (list.empty()) continue;
    m_bucketOffsets[key] = m_upload.size() * sizeof(InstanceData);
    m_upload.insert(m_upload.end(), list.begin(), list.end());
  }
  for (size_t m = 0; m < m_casters.size(); ++m) {
    m_casterOffsets[m] = m_upload.size() * sizeof(InstanceData);
    m_upload.insert(m_upload.end(), m_casters[m].begin(), m_casters[m].end());
    stats.shadowCasters += static_cast<int>(m_casters[m].size());
  }
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_upload.size() * sizeof(InstanceData)),
               m_upload.empty() ? nullptr : m_upload.data(), GL_STREAM_DRAW);
}

void RendererImpl::BindInstances(size_t offset) {
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  const GLsizei stride = sizeof(InstanceData);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + static_cast<size_t>(c) * 16));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 64));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 80));
}

Mat4 RendererImpl::ShadowMatrix(const engine::Camera& camera, const engine::Light& light) const {
  const Vec3 camPos = camera.Node().Position();
  const Vec3 fwd = camera.Node().Forward();
  float t = 20.0f;
  if (fwd.y < -0.05f) t = std::clamp(-camPos.y / fwd.y, 4.0f, 60.0f);
  const Vec3 focus = camPos + fwd * t;
  Vec3 dir = light.Direction();
  if (glm::dot(dir, dir) < 1e-8f) dir = Vec3(0.0f, -1.0f, 0.0f);
  dir = glm::normalize(dir);
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  const Mat4 rot = glm::lookAtLH(Vec3(0.0f), dir, up);
  Vec3 c = Vec3(rot * Vec4(focus, 1.0f));
  const float half = std::max(1.0f, light.shadowDistance) * 0.5f;
  const float texel = 2.0f * half / static_cast<float>(kShadowSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float depth = kShadowDepthRange * 0.5f;
  return glm::orthoLH_NO(c.x - half, c.x + half, c.y - half, c.y + half, c.z - depth, c.z + depth) * rot;
}

void RendererImpl::ShadowPass(const Mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(m_depthProgram);
  glUniformMatrix4fv(U(m_depthProgram, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  for (size_t m = 0; m < m_casters.size(); ++m) {
    if (m_casters[m].empty()) continue;
    glBindVertexArray(m_meshes[m].vao);
    BindInstances(m_casterOffsets[m]);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m_meshes[m].vertexCount,
                          static_cast<GLsizei>(m_casters[m].size()));
    ++stats.drawCalls;
    stats.triangles += m_meshes[m].vertexCount / 3 * static_cast<int>(m_casters[m].size());
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m_width, m_height);
}

void RendererImpl::DrawBuckets(bool transparent) {
  for (const auto& [key, list] : m_buckets) {
    if (list.empty() || ((key >> 40) & 1) != (transparent ? 1u : 0u)) continue;
    const int mesh = static_cast<int>(key & 0xFF);
    const int texture = static_cast<int>((key >> 8) & 0xFFFF) - 1;
    const bool unlit = ((key >> 24) & 1) != 0;
    glFrontFace(((key >> 25) & 1) != 0 ? GL_CCW : GL_CW);
    glUniform1f(U(m_meshProgram, "uUnlit"), unlit ? 1.0f : 0.0f);
    glUniform1f(U(m_meshProgram, "uTextured"), texture >= 0 ? 1.0f : 0.0f);
    if (texture >= 0) glUniform4fv(U(m_meshProgram, "uTexRect"), 1, glm::value_ptr(SpriteUv(texture)));
    glBindVertexArray(m_meshes[static_cast<size_t>(mesh)].vao);
    BindInstances(m_bucketOffsets[key]);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m_meshes[static_cast<size_t>(mesh)].vertexCount,
                          static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.triangles += m_meshes[static_cast<size_t>(mesh)].vertexCount / 3 * static_cast<int>(list.size());
  }
}

// ---------------------------------------------------------------------------------------------
// Particles, trails, world text

void RendererImpl::DrawParticles(engine::Scene& scene, const engine::Camera& camera) {
  m_particlesAlpha.clear();
  m_particlesAdd.clear();
  for (engine::ParticleEffect* e : scene.FindAll<engine::ParticleEffect>()) {
    if (!e->IsActiveAndEnabled() || e->Particles().empty()) continue;
    const Vec4 rect = SpriteUv(SpriteIndex(e->sprite.empty() ? std::string("particle") : e->sprite));
    auto& out = e->additive ? m_particlesAdd : m_particlesAlpha;
    for (const engine::Particle& p : e->Particles()) {
      ParticleInstance pi;
      pi.posSize[0] = p.position.x;
      pi.posSize[1] = p.position.y;
      pi.posSize[2] = p.position.z;
      pi.posSize[3] = e->SizeOf(p);
      SetColor(pi.color, e->ColorOf(p));
      pi.rect[0] = rect.x;
      pi.rect[1] = rect.y;
      pi.rect[2] = rect.z;
      pi.rect[3] = rect.w;
      pi.spin = p.spin;
      out.push_back(pi);
    }
  }
  stats.particles = static_cast<int>(m_particlesAlpha.size() + m_particlesAdd.size());
  if (stats.particles == 0) return;
  glUseProgram(m_particleProgram);
  glUniformMatrix4fv(U(m_particleProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(camera.ViewProjection()));
  glUniform3fv(U(m_particleProgram, "uCamRight"), 1, glm::value_ptr(camera.Node().Right()));
  glUniform3fv(U(m_particleProgram, "uCamUp"), 1, glm::value_ptr(camera.Node().Up()));
  glUniform1i(U(m_particleProgram, "uSprites"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_spriteTex);
  glBindVertexArray(m_particleVao);
  for (int pass = 0; pass < 2; ++pass) {
    auto& list = pass == 0 ? m_particlesAlpha : m_particlesAdd;
    if (list.empty()) continue;
    if (pass == 0) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleInstance)),
                 list.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(list.size());
  }
}

void RendererImpl::EmitQuad(std::vector<OverlayVertex>& out, const Mat4& m, Vec2 lo, Vec2 hi, Vec2 uvLo,
                            Vec2 uvHi, Color c, int mode, Color outline) {
  // Corners: bottom left, bottom right, top right, top left; uvLo is the top-left texel (rows run down).
  const Vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const Vec2 uv[4] = {{uvLo.x, uvHi.y}, {uvHi.x, uvHi.y}, {uvHi.x, uvLo.y}, {uvLo.x, uvLo.y}};
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  // On the screen overlay z is meaningless (a UI node may carry a depth in it): flatten it.
  const bool flat = &out == &m_ui;
  for (int k : kOrder) {
    const Vec4 w = m * Vec4(p[k], 0.0f, 1.0f);
    OverlayVertex v;
    v.pos[0] = w.x;
    v.pos[1] = w.y;
    v.pos[2] = flat ? 0.0f : w.z;
    v.uv[0] = uv[k].x;
    v.uv[1] = uv[k].y;
    SetColor(v.color, c);
    SetColor(v.outline, outline);
    v.mode = static_cast<float>(mode);
    out.push_back(v);
  }
}

void RendererImpl::DrawWorldOverlay(engine::Scene& scene, const engine::Camera& camera) {
  m_worldAlpha.clear();
  m_worldAdd.clear();
  const Vec3 camPos = camera.Node().Position();
  for (engine::Trail* t : scene.FindAll<engine::Trail>()) {
    if (!t->IsActiveAndEnabled()) continue;
    const auto& pts = t->Points();
    if (pts.size() < 2) continue;
    auto& out = t->additive ? m_worldAdd : m_worldAlpha;
    std::vector<Vec3> left(pts.size()), right(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec3 a = pts[i > 0 ? i - 1 : i].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
      Vec3 dir = b - a;
      if (glm::dot(dir, dir) < 1e-12f) dir = Vec3(0.0f, 0.0f, 1.0f);
      const Vec3 toCam = camPos - pts[i].position;
      Vec3 side = glm::cross(dir, toCam);
      side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : Vec3(1.0f, 0.0f, 0.0f);
      const float k = t->time > 0.0f ? std::clamp(pts[i].age / t->time, 0.0f, 1.0f) : 0.0f;
      const float w = t->startWidth + (t->endWidth - t->startWidth) * k;
      left[i] = pts[i].position - side * (0.5f * w);
      right[i] = pts[i].position + side * (0.5f * w);
      colors[i] = t->startColor + (t->endColor - t->startColor) * k;
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 q[4] = {left[i], right[i], right[i + 1], left[i + 1]};
      const float vs[4] = {0.0f, 1.0f, 1.0f, 0.0f};
      const Color cs[4] = {colors[i], colors[i], colors[i + 1], colors[i + 1]};
      for (int k : {0, 1, 2, 0, 2, 3}) {
        OverlayVertex v{};
        v.pos[0] = q[k].x;
        v.pos[1] = q[k].y;
        v.pos[2] = q[k].z;
        v.uv[1] = vs[k];
        SetColor(v.color, cs[k]);
        v.mode = kModeRibbon;
        out.push_back(v);
      }
    }
  }
  for (engine::WorldText* wt : scene.FindAll<engine::WorldText>()) {
    if (!wt->IsActiveAndEnabled() || wt->text.empty()) continue;
    const baked::Font& font = baked::kFonts[wt->bold ? 1 : 0];
    m_glyphs.clear();
    LayoutText(font, wt->text, wt->fontSize, wt->align, 0.0f, m_glyphs);
    const Mat4& m = wt->Node().LocalToWorld();
    for (const GlyphQuad& g : m_glyphs)
      EmitQuad(m_worldAlpha, m, g.min, g.max, g.uvMin / Vec2(m_fontW, m_fontH),
               g.uvMax / Vec2(m_fontW, m_fontH), wt->color, kModeGlyph, wt->outlineColor);
  }
  const Mat4 vp = camera.ViewProjection();
  DrawOverlay(m_worldAlpha, vp, false);
  DrawOverlay(m_worldAdd, vp, true);
}

void RendererImpl::DrawOverlay(const std::vector<OverlayVertex>& vertices, const Mat4& proj, bool additive) {
  if (vertices.empty()) return;
  glUseProgram(m_overlayProgram);
  glUniformMatrix4fv(U(m_overlayProgram, "uProj"), 1, GL_FALSE, glm::value_ptr(proj));
  glUniform1i(U(m_overlayProgram, "uSprites"), 0);
  glUniform1i(U(m_overlayProgram, "uFont"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_spriteTex);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m_fontTex);
  glActiveTexture(GL_TEXTURE0);
  if (additive) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindVertexArray(m_overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(vertices.size() / 3);
}

// ---------------------------------------------------------------------------------------------
// UI

void RendererImpl::EmitScreenQuad(Vec2 lo, Vec2 hi, Color bottom, Color top, int mode) {
  const Vec4 white = SpriteUv(-1);
  const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  for (int k : {0, 1, 2, 0, 2, 3}) {
    OverlayVertex v{};
    v.pos[0] = p[k].x;
    v.pos[1] = p[k].y;
    if (mode == kModeSprite) {
      v.uv[0] = white.x;
      v.uv[1] = white.y;
    } else {
      v.uv[0] = uvs[k].x;
      v.uv[1] = uvs[k].y;
    }
    SetColor(v.color, k == 0 || k == 1 ? bottom : top);
    v.mode = static_cast<float>(mode);
    m_ui.push_back(v);
  }
}

void RendererImpl::EmitImage(const engine::Image& image, const engine::RectTransform& rect, bool pressed) {
  if (image.color.w <= 0.001f) return;
  const Vec2 size = rect.Size();
  Vec2 lo = -rect.pivot * size, hi = lo + size;
  if (image.fillMethod != engine::FillMethod::None && image.fillAmount <= 0.0f) return;
  const int index = image.sprite.empty() ? -1 : SpriteIndex(image.sprite);
  const baked::Sprite* sprite = index >= 0 ? &baked::kSprites[index] : nullptr;
  if (sprite != nullptr && image.preserveAspect && sprite->w > 0 && sprite->h > 0) {
    const float aspect = static_cast<float>(sprite->w) / static_cast<float>(sprite->h);
    const Vec2 c = (lo + hi) * 0.5f;
    Vec2 half = (hi - lo) * 0.5f;
    if (half.x / half.y > aspect)
      half.x = half.y * aspect;
    else
      half.y = half.x / aspect;
    lo = c - half;
    hi = c + half;
  }
  Color color = image.color;
  if (pressed) color = Color(Vec3(color) * 0.8f, color.w);
  const Mat4& m = rect.Node().LocalToWorld();
  const Vec2 atlas(static_cast<float>(m_spriteW), static_cast<float>(m_spriteH));
  Vec2 uvLo, uvHi;  // atlas pixels, uvLo = top left
  if (sprite != nullptr) {
    uvLo = Vec2(sprite->x, sprite->y);
    uvHi = uvLo + Vec2(sprite->w, sprite->h);
  } else {
    uvLo = uvHi = Vec2(baked::kWhiteX + 1.5f, baked::kWhiteY + 1.5f);
  }

  if (image.fillMethod == engine::FillMethod::Radial360 && image.fillAmount < 1.0f) {
    // A fan from the centre over the swept angle; the rectangle's corners are fan vertices so the
    // edges stay straight.
    const Vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const float startDeg[4] = {90.0f, 0.0f, -90.0f, 180.0f};
    const float start = startDeg[std::clamp(image.fillOrigin, 0, 3)];
    const float sign = image.fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * image.fillAmount;
    std::vector<float> progress = {0.0f, sweep};
    for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
      const float a = glm::degrees(std::atan2(corner.y * half.y, corner.x * half.x));
      float p = std::fmod((a - start) * sign + 720.0f, 360.0f);
      if (p > 0.0f && p < sweep) progress.push_back(p);
    }
    std::sort(progress.begin(), progress.end());
    const auto point = [&](float p) {
      const float a = glm::radians(start + sign * p);
      const Vec2 d(std::cos(a), std::sin(a));
      const float t = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f,
                               std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f);
      return c + d * t;
    };
    const auto vertex = [&](Vec2 local) {
      const Vec2 f = (local - lo) / (hi - lo);
      const Vec2 uv(uvLo.x + (uvHi.x - uvLo.x) * f.x, uvHi.y + (uvLo.y - uvHi.y) * f.y);
      const Vec4 w = m * Vec4(local, 0.0f, 1.0f);
      OverlayVertex v{};
      v.pos[0] = w.x;
      v.pos[1] = w.y;
      v.uv[0] = uv.x / atlas.x;
      v.uv[1] = uv.y / atlas.y;
      SetColor(v.color, color);
      v.mode = kModeSprite;
      m_ui.push_back(v);
    };
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
      vertex(c);
      vertex(point(progress[i]));
      vertex(point(progress[i + 1]));
    }
    ++stats.uiQuads;
    return;
  }

  // Cells: one, or nine for a sliced sprite; then clipped to a linear fill.
  struct Cell {
    Vec2 lo, hi, uvLo, uvHi;  // uvLo is the top-left texel of the cell
  };
  std::vector<Cell> cells;
  if (sprite != nullptr && sprite->slice > 0) {
    const float b = std::min({static_cast<float>(sprite->slice), 0.5f * (hi.x - lo.x), 0.5f * (hi.y - lo.y)});
    const float s = static_cast<float>(sprite->slice);
    const float xs[4] = {lo.x, lo.x + b, hi.x - b, hi.x}, ys[4] = {lo.y, lo.y + b, hi.y - b, hi.y};
    const float us[4] = {uvLo.x, uvLo.x + s, uvHi.x - s, uvHi.x};
    const float vs[4] = {uvHi.y, uvHi.y - s, uvLo.y + s, uvLo.y};  // bottom to top
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        cells.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}});
      }
  } else {
    cells.push_back({lo, hi, uvLo, uvHi});
  }
  const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
  Vec2 clipLo = lo, clipHi = hi;
  if (image.fillMethod == engine::FillMethod::Horizontal) {
    if (image.fillOrigin == 1)
      clipLo.x = hi.x - (hi.x - lo.x) * f;
    else
      clipHi.x = lo.x + (hi.x - lo.x) * f;
  } else if (image.fillMethod == engine::FillMethod::Vertical) {
    if (image.fillOrigin == 1)
      clipLo.y = hi.y - (hi.y - lo.y) * f;
    else
      clipHi.y = lo.y + (hi.y - lo.y) * f;
  }
  for (Cell cell : cells) {
    const Vec2 a = glm::max(cell.lo, clipLo), b = glm::min(cell.hi, clipHi);
    if (a.x >= b.x || a.y >= b.y) continue;
    const Vec2 span = cell.hi - cell.lo;
    const auto uvAt = [&](Vec2 p) {  // p in local units → atlas pixels
      const Vec2 t = (p - cell.lo) / span;
      return Vec2(cell.uvLo.x + (cell.uvHi.x - cell.uvLo.x) * t.x,
                  cell.uvHi.y + (cell.uvLo.y - cell.uvHi.y) * t.y);
    };
    const Vec2 uvBottomLeft = uvAt(a), uvTopRight = uvAt(b);
    EmitQuad(m_ui, m, a, b, Vec2(uvBottomLeft.x, uvTopRight.y) / atlas,
             Vec2(uvTopRight.x, uvBottomLeft.y) / atlas, color, kModeSprite);
    ++stats.uiQuads;
  }
}

void RendererImpl::EmitText(const engine::Text& text, const engine::RectTransform& rect) {
  if (text.text.empty() || text.color.w <= 0.001f) return;
  const Vec2 size = rect.Size();
  const Vec2 lo = -rect.pivot * size;
  const Vec2 centre = lo + size * 0.5f;
  const baked::Font& font = baked::kFonts[text.bold ? 1 : 0];
  m_glyphs.clear();
  LayoutText(font, text.text, text.fontSize, text.align, size.x, m_glyphs);
  const Mat4& m = rect.Node().LocalToWorld();
  const Vec2 atlas(static_cast<float>(m_fontW), static_cast<float>(m_fontH));
  for (const GlyphQuad& g : m_glyphs) {
    EmitQuad(m_ui, m, centre + g.min, centre + g.max, g.uvMin / atlas, g.uvMax / atlas, text.color,
             kModeGlyph, text.outlineColor);
    ++stats.uiQuads;
  }
}

void RendererImpl::UiWalk(engine::SceneObject& object) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  if (const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
    const engine::Button* button = object.GetComponent<engine::Button>();
    const bool pressed = button != nullptr && button->IsPressed();
    for (const auto& c : object.Components()) {
      if (auto* image = engine::SceneObject::As<engine::Image>(c.get())) {
        if (image->Enabled()) EmitImage(*image, *rect, pressed);
      } else if (auto* text = engine::SceneObject::As<engine::Text>(c.get())) {
        if (text->Enabled()) EmitText(*text, *rect);
      }
    }
  }
  for (engine::SceneNode* child : object.Node().Children())
    UiWalk(child->Object());
}

void RendererImpl::BuildUi(engine::Scene& scene) {
  for (engine::Canvas* canvas : scene.Ui().CanvasesInDrawOrder())
    UiWalk(canvas->Object());
}

// ---------------------------------------------------------------------------------------------

void RendererImpl::Render(engine::Scene& scene) {
  const auto started = std::chrono::steady_clock::now();
  stats = FrameStats{};
  const engine::Time& time = engine::GetTime();
  if (time.frameCount != m_effectsFrame) {
    m_effectsFrame = time.frameCount;
    engine::UpdateEffects(scene, time.deltaTime);
  }
  scene.Ui().Layout();

  const engine::RenderSettings* settings = engine::RenderSettings::Find(scene);
  if (settings == nullptr) settings = m_defaults;
  engine::Camera* camera = engine::Camera::Main(scene);
  engine::Light* light = engine::Light::Main(scene);

  CollectMeshes(scene, camera);
  const bool shadows =
      camera != nullptr && light != nullptr && light->shadows && m_shadowFbo != 0 && stats.shadowCasters > 0;
  Mat4 lightViewProj(1.0f);
  if (shadows) {
    lightViewProj = ShadowMatrix(*camera, *light);
    ShadowPass(lightViewProj);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m_width, m_height);
  glDepthMask(GL_TRUE);
  glClearColor(settings->backgroundBottom.x, settings->backgroundBottom.y, settings->backgroundBottom.z,
               1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);

  const engine::Screen& screen = engine::GetScreen();
  const Mat4 uiProj = glm::ortho(0.0f, static_cast<float>(screen.width), 0.0f,
                                 static_cast<float>(screen.height), -1.0f, 1.0f);
  const Vec2 screenSize(static_cast<float>(screen.width), static_cast<float>(screen.height));

  // Background gradient.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  m_ui.clear();
  EmitScreenQuad(Vec2(0.0f), screenSize, settings->backgroundBottom, settings->backgroundTop, kModeSprite);
  DrawOverlay(m_ui, uiProj, false);

  if (camera != nullptr) {
    m_camPos = camera->Node().Position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(m_meshProgram);
    glUniformMatrix4fv(U(m_meshProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(camera->ViewProjection()));
    glUniformMatrix4fv(U(m_meshProgram, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const Vec3 lightDir =
        light != nullptr ? glm::normalize(light->Direction()) : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
    const Vec3 lightColor = light != nullptr ? Vec3(light->color) * light->intensity : Vec3(0.0f);
    glUniform3fv(U(m_meshProgram, "uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(U(m_meshProgram, "uLightColor"), 1, glm::value_ptr(lightColor));
    const Vec3 sky = Vec3(settings->ambientSky) * settings->ambientIntensity;
    const Vec3 ground = Vec3(settings->ambientGround) * settings->ambientIntensity;
    glUniform3fv(U(m_meshProgram, "uAmbSky"), 1, glm::value_ptr(sky));
    glUniform3fv(U(m_meshProgram, "uAmbGround"), 1, glm::value_ptr(ground));
    glUniform1f(U(m_meshProgram, "uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform1f(U(m_meshProgram, "uShadowStrength"),
                light != nullptr ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
    const float texelWorld =
        (light != nullptr ? light->shadowDistance : 40.0f) / static_cast<float>(kShadowSize);
    glUniform1f(U(m_meshProgram, "uShadowTexel"), texelWorld / kShadowDepthRange);
    glUniform3fv(U(m_meshProgram, "uCamPos"), 1, glm::value_ptr(m_camPos));
    glUniform3f(U(m_meshProgram, "uFog"), settings->fogStart, settings->fogEnd, settings->fog ? 1.0f : 0.0f);
    glUniform3fv(U(m_meshProgram, "uFogColor"), 1, glm::value_ptr(Vec3(settings->fogColor)));
    glUniform1i(U(m_meshProgram, "uShadowMap"), 1);
    glUniform1i(U(m_meshProgram, "uAtlas"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_spriteTex);
    DrawBuckets(false);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBuckets(true);
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
    DrawParticles(scene, *camera);
    DrawWorldOverlay(scene, *camera);
    glDepthMask(GL_TRUE);
  }

  // UI overlay and vignette.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  m_ui.clear();
  BuildUi(scene);
  if (settings->vignette > 0.0f)
    EmitScreenQuad(Vec2(0.0f), screenSize, Color(0.05f, 0.04f, 0.12f, settings->vignette),
                   Color(0.05f, 0.04f, 0.12f, settings->vignette), kModeVignette);
  DrawOverlay(m_ui, uiProj, false);
  glBindVertexArray(0);

  stats.cpuMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer() : m_impl(std::make_unique<RendererImpl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(int width, int height) {
  if (!m_impl->Init(width, height)) {
    engine::LogError("renderer: " + m_impl->error);
    return false;
  }
  return true;
}

void Renderer::Resize(int width, int height) { m_impl->Resize(width, height); }
void Renderer::Render(engine::Scene& scene) { m_impl->Render(scene); }
const FrameStats& Renderer::Stats() const { return m_impl->stats; }
void Renderer::Shutdown() { m_impl->Shutdown(); }
const std::string& Renderer::LastError() const { return m_impl->error; }

std::vector<uint8_t> Renderer::ReadPixels(int& width, int& height) const {
  width = m_impl->m_width;
  height = m_impl->m_height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> line(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  return pixels;
}

}  // namespace render

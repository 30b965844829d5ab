/*
 * Turns the scene's mesh renderers into instanced draws, with a frame's instances held in one GPU
 * buffer. Collect has to run first: it sorts instances into buckets whose 64-bit key encodes the
 * draw state, gathers shadow casters by mesh, and uploads both, remembering the byte offset of
 * each range. DrawShadows then draws the caster ranges into the depth texture, and DrawMain draws
 * the bucket ranges in several filtered passes through DrawBuckets. A mesh is identified by its
 * position in the primitive name list, an index shared by the GPU meshes, the caster lists, the
 * cached model parts and the low bits of the key.
 */
#include "render/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Silhouette.h"
#include "engine/scene/Scene.h"
#include "render/MeshBuilder.h"
#include "render/Shaders.h"
#include "render/batch/OverlayVertex.h"
#include "render/batch/SpriteSheet.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

// Side of the square shadow map in texels. ShadowMatrix and DrawMain also derive the world size of
// one texel from it.
constexpr int kShadowSize = 2048;
// World units the shadow map covers along the light, half on each side of the focus point.
// DrawMain divides by it to turn a world length into map depth.
constexpr float kShadowDepthRange = 160.0f;

// Length of the longest of the three transformed axes, used to grow a bounding sphere under uneven
// scale: radius 0.5 with scale (1, 3, 1) becomes 1.5.
float MaxScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

// Needs a current GL context. A program that fails to build ends the call with `error` set, while
// an incomplete shadow framebuffer only disables shadows.
bool MeshPass::Init(std::string& error) {
  if (!m_meshProgram.Build(shaders::kMeshVs, shaders::kMeshFs, error)) return false;
  if (!m_depthProgram.Build(shaders::kDepthVs, shaders::kDepthFs, error)) return false;

  glGenBuffers(1, &m_instanceVbo);
  // Every name gets an entry, even if its mesh came out empty, because Collect and PartsOf use the
  // position in this list as the index into m_meshes.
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
    // Locations 0 to 2 read position, normal and uv; the byte offsets 0, 12 and 24 follow the
    // layout of MeshVertex and must change with it.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // Locations 3 to 8 advance once per instance: four matrix columns, colour, emissive. Their
    // pointers are set by BindInstances, as the offset differs for each draw.
    for (int a = 3; a <= 8; ++a) {
      glEnableVertexAttribArray(static_cast<GLuint>(a));
      glVertexAttribDivisor(static_cast<GLuint>(a), 1);
    }
    m_meshes.push_back(gm);
  }
  glBindVertexArray(0);

  glGenTextures(1, &m_shadowTex);
  glBindTexture(GL_TEXTURE_2D, m_shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // The texture has a single level, so the minifying filter must not be one that needs mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a depth comparison instead of the depth. ES 3.0 also requires
  // this mode for linear filtering of a depth texture; without it the texture would count as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m_shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
  // The framebuffer has depth only, so colour output and reads are switched off.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::LogWarning("renderer: shadow map framebuffer incomplete; shadows off");
    glDeleteFramebuffers(1, &m_shadowFbo);
    // Zero is what HasShadows tests, so the frame skips the shadow pass from here on. The texture
    // stays, and DrawMain still binds it.
    m_shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // One slot per mesh, so AddInstance and Collect can index both lists by mesh without growing
  // them.
  m_casters.resize(m_meshes.size());
  m_casterOffsets.resize(m_meshes.size());
  return true;
}

// Deletes the GL objects while the context is current, then lets Abandon zero the handles so that
// nothing is deleted twice.
void MeshPass::Shutdown() {
  for (GpuMesh& m : m_meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  glDeleteBuffers(1, &m_instanceVbo);
  glDeleteTextures(1, &m_shadowTex);
  if (m_shadowFbo != 0) glDeleteFramebuffers(1, &m_shadowFbo);
  m_meshProgram.Reset();
  m_depthProgram.Reset();
  Abandon();
}

// Drops the handles without deleting the buffers, arrays and textures behind them, for the case
// where the context is already gone.
void MeshPass::Abandon() {
  m_meshes.clear();
  m_instanceVbo = m_shadowTex = m_shadowFbo = 0;
  m_meshProgram.Abandon();
  m_depthProgram.Abandon();
}

// ---------------------------------------------------------------------------------------------
// Collection

const std::vector<MeshPass::PartInfo>& MeshPass::PartsOf(const engine::Model& model) {
  // Cached by the model's address: a later call returns the stored list without reading the
  // model's parts again.
  auto it = m_parts.find(&model);
  if (it != m_parts.end()) return it->second;
  std::vector<PartInfo> parts;
  const auto& names = engine::PrimitiveMeshNames();
  for (const engine::ModelPart& p : model.parts) {
    const int mesh = static_cast<int>(std::find(names.begin(), names.end(), p.mesh) - names.begin());
    // A part whose mesh name is not a primitive is left out of the list, and the rest of the model
    // still draws.
    if (mesh >= static_cast<int>(names.size())) continue;
    // Applied right to left: scale, then rotation, then the offset within the model.
    const Mat4 local =
        glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(Mat4(1.0f), p.scale);
    parts.push_back({mesh, local, p.slot});
  }
  return m_parts.emplace(&model, std::move(parts)).first->second;
}

// Files one instance under its caster list, its bucket, both or neither. The order matters:
// invisible instances leave first, casters are recorded next, and only then does the frustum test
// decide on the bucket.
void MeshPass::AddInstance(int mesh, const Mat4& world, const engine::Material* mat,
                           const engine::MeshRenderer& r, const std::array<engine::FrustumPlane, 6>* planes,
                           bool seeThrough, SpriteSheet& sprites, FrameStats& stats) {
  static const engine::Material kDefault = [] {
    engine::Material m;
    m.color = Color(0.92f, 0.89f, 0.84f, 1.0f);
    return m;
  }();
  if (mat == nullptr) mat = &kDefault;
  InstanceData inst;
  std::memcpy(inst.m, glm::value_ptr(world), sizeof(inst.m));
  // The tint multiplies alpha too, so a tint of alpha 0.5 on an opaque material moves the instance
  // to the transparent draws.
  SetColor(inst.color, mat->color * r.tint);
  // The fourth component carries the receive-shadows flag; the material's own emissive alpha is
  // dropped.
  SetColor(inst.emissive, Color(Vec3(mat->emissive), r.receiveShadows ? 1.0f : 0.0f));
  const bool transparent = inst.color[3] < 0.999f;
  if (transparent && inst.color[3] <= 0.001f) return;  // invisible (trigger volumes)
  // Recorded before culling, since an object outside the view can still throw a shadow into it.
  // Transparent and unlit instances cast none.
  if (r.castShadows && !transparent && !mat->unlit) m_casters[static_cast<size_t>(mesh)].push_back(inst);
  if (planes != nullptr) {
    // The sphere sits at the instance's origin, matching a bounding radius measured around the
    // mesh origin. It is culled once it lies wholly behind one plane.
    const Vec3 centre(world[3]);
    const float radius = m_meshes[static_cast<size_t>(mesh)].radius * MaxScale(world);
    for (const engine::FrustumPlane& p : *planes)
      if (p.SignedDistance(centre) < -radius) {
        ++stats.culled;
        return;
      }
  }
  const int texture = mat->texture.empty() ? -1 : sprites.Find(mat->texture);
  // A mirrored instance (negative scale) turns its faces inside out: drawn with the other winding.
  const bool mirrored = glm::determinant(Mat4(world)) < 0.0f;
  // Bits 0-7 hold the mesh, 8-23 the texture plus one (0 means untextured), 24 unlit, 25 mirrored,
  // 40 transparent, 41 see-through. Mesh 2 with texture 5 gives 2 + 6 * 256 = 1538. DrawBuckets
  // unpacks the same layout, so both must change together. A transparent instance never gets the
  // see-through bit.
  const uint64_t key = static_cast<uint64_t>(mesh) | (static_cast<uint64_t>(texture + 1) << 8) |
                       (static_cast<uint64_t>(mat->unlit ? 1 : 0) << 24) |
                       (static_cast<uint64_t>(mirrored ? 1 : 0) << 25) |
                       (static_cast<uint64_t>(transparent ? 1 : 0) << 40) |
                       (static_cast<uint64_t>(seeThrough && !transparent ? 1 : 0) << kSeeThroughBit);
  m_buckets[key].push_back(inst);
  ++stats.instances;
}

void MeshPass::Collect(engine::Scene& scene, const engine::Camera* camera, SpriteSheet& sprites,
                       FrameStats& stats) {
  // Lists are emptied but keep their map entries and capacity, which is why later loops skip empty
  // ones.
  for (auto& [key, list] : m_buckets)
    list.clear();
  for (auto& list : m_casters)
    list.clear();
  std::array<engine::FrustumPlane, 6> planes;
  if (camera != nullptr) planes = camera->FrustumPlanes();
  const auto* cull = camera != nullptr ? &planes : nullptr;
  const auto& names = engine::PrimitiveMeshNames();
  // The renderers under a silhouette marker, drawn after the rest of the opaque scene.
  m_seeThrough.clear();
  m_hasSeeThrough = false;
  for (const engine::Silhouette* marker : scene.FindAll<engine::Silhouette>()) {
    if (!marker->IsActiveAndEnabled()) continue;
    // With several active markers, the last one visited sets the colour for all marked figures.
    m_silhouetteColor = marker->color;
    m_hasSeeThrough = true;
    // Walks the marker's node and all its descendants with an explicit stack. Inactive renderers
    // may be gathered here too; the main loop below drops them.
    std::vector<const engine::SceneNode*> open{&marker->Node()};
    while (!open.empty()) {
      const engine::SceneNode* node = open.back();
      open.pop_back();
      if (const auto* mr = node->Object().GetComponent<engine::MeshRenderer>()) m_seeThrough.push_back(mr);
      open.insert(open.end(), node->Children().begin(), node->Children().end());
    }
  }
  // Sorted by address for the binary search below. Duplicates from nested markers do no harm.
  std::sort(m_seeThrough.begin(), m_seeThrough.end());
  for (engine::MeshRenderer* r : scene.FindAll<engine::MeshRenderer>()) {
    if (!r->IsActiveAndEnabled()) continue;
    const Mat4& world = r->Node().LocalToWorld();
    const bool seeThrough =
        m_hasSeeThrough && std::binary_search(m_seeThrough.begin(), m_seeThrough.end(), r);
    if (r->IsPrimitive()) {
      const int mesh = static_cast<int>(std::find(names.begin(), names.end(), r->mesh) - names.begin());
      AddInstance(mesh, world, r->MaterialAt(0), *r, cull, seeThrough, sprites, stats);
      continue;
    }
    const engine::Model* model = nullptr;
    // A model that fails to load is logged once per mesh name, not every frame, and its renderer
    // is skipped.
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
      AddInstance(part.mesh, world * part.local, r->MaterialAt(part.slot), *r, cull, seeThrough, sprites,
                  stats);
  }
  // One upload: buckets, then casters.
  m_upload.clear();
  // Offsets are in bytes. With buckets of 3 and 2 instances of 96 bytes, the buckets start at 0
  // and 288 and the first caster list at 480.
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
  // Replaces the whole buffer, so the offsets hold only until the next Collect.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_upload.size() * sizeof(InstanceData)),
               m_upload.empty() ? nullptr : m_upload.data(), GL_STREAM_DRAW);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void MeshPass::BindInstances(size_t offset) {
  // Points the per-instance attributes at a range of the shared buffer, because ES 3.0 has no draw
  // call that takes a first instance. The mesh's vertex array must already be bound, as it records
  // these pointers.
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  const GLsizei stride = sizeof(InstanceData);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + static_cast<size_t>(c) * 16));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 64));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 80));
}

// Builds the light's view from the origin, so the matrix is a pure rotation and the texel grid
// stays fixed while the camera moves.
Mat4 MeshPass::ShadowMatrix(const engine::Camera& camera, const engine::Light& light) const {
  const Vec3 camPos = camera.Node().Position();
  const Vec3 fwd = camera.Node().Forward();
  float t = 20.0f;
  // Distance along the view ray to the plane y = 0: from height 10 with fwd.y = -0.5 it is 20. The
  // clamp limits shallow or very close hits; a level or upward view keeps the fixed 20.
  if (fwd.y < -0.05f) t = std::clamp(-camPos.y / fwd.y, 4.0f, 60.0f);
  const Vec3 focus = camPos + fwd * t;
  Vec3 dir = light.Direction();
  // A zero direction cannot be normalised, so straight down stands in.
  if (glm::dot(dir, dir) < 1e-8f) dir = Vec3(0.0f, -1.0f, 0.0f);
  dir = glm::normalize(dir);
  // An up vector parallel to the light would give a degenerate view matrix, so near-vertical
  // lights use z.
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  const Mat4 rot = glm::lookAtLH(Vec3(0.0f), dir, up);
  Vec3 c = Vec3(rot * Vec4(focus, 1.0f));
  const float half = std::max(1.0f, light.shadowDistance) * 0.5f;
  // A shadow distance of 40 gives 40 / 2048, about 0.02 units per texel.
  const float texel = 2.0f * half / static_cast<float>(kShadowSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float depth = kShadowDepthRange * 0.5f;
  return glm::orthoLH_NO(c.x - half, c.x + half, c.y - half, c.y + half, c.z - depth, c.z + depth) * rot;
}

// Requires the offsets of the current Collect and the matrix that DrawMain will also receive.
void MeshPass::DrawShadows(const Mat4& lightViewProj, FrameStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
  glViewport(0, 0, kShadowSize, kShadowSize);
  // glClear respects the depth mask, so writes must be on before clearing.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Both sides are drawn, so mirrored casters need no change of winding here.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depth away from the light so that lit surfaces do not shadow themselves.
  glPolygonOffset(1.5f, 3.0f);
  m_depthProgram.Use();
  glUniformMatrix4fv(m_depthProgram.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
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
}

// Draws the buckets matching both filters. The mesh program must be in use, since uniforms are set
// for each bucket.
void MeshPass::DrawBuckets(bool transparent, int seeThrough, const SpriteSheet& sprites, FrameStats& stats) {
  for (const auto& [key, list] : m_buckets) {
    if (list.empty() || ((key >> 40) & 1) != (transparent ? 1u : 0u)) continue;
    if (seeThrough >= 0 && ((key >> kSeeThroughBit) & 1) != static_cast<uint64_t>(seeThrough)) continue;
    const size_t mesh = key & 0xFF;
    const int texture = static_cast<int>((key >> 8) & 0xFFFF) - 1;
    const bool unlit = ((key >> 24) & 1) != 0;
    // Left at the last bucket's winding, so DrawMain restores clockwise at the end.
    glFrontFace(((key >> 25) & 1) != 0 ? GL_CCW : GL_CW);
    glUniform1f(m_meshProgram.Uniform("uUnlit"), unlit ? 1.0f : 0.0f);
    glUniform1f(m_meshProgram.Uniform("uTextured"), texture >= 0 ? 1.0f : 0.0f);
    if (texture >= 0) glUniform4fv(m_meshProgram.Uniform("uTexRect"), 1, glm::value_ptr(sprites.Uv(texture)));
    glBindVertexArray(m_meshes[mesh].vao);
    // Only non-empty buckets have an offset; empty ones were skipped above.
    BindInstances(m_bucketOffsets[key]);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m_meshes[mesh].vertexCount, static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.triangles += m_meshes[mesh].vertexCount / 3 * static_cast<int>(list.size());
  }
}

void MeshPass::DrawMain(const Lighting& in, const SpriteSheet& sprites, FrameStats& stats) {
  const engine::Camera& camera = *in.camera;
  const engine::Light* light = in.light;
  const engine::RenderSettings& settings = *in.settings;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  m_meshProgram.Use();
  const auto u = [&](const char* name) { return m_meshProgram.Uniform(name); };
  glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, glm::value_ptr(camera.ViewProjection()));
  glUniformMatrix4fv(u("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(in.lightViewProj));
  const Vec3 lightDir =
      light != nullptr ? glm::normalize(light->Direction()) : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
  // Without a light only the direct term becomes black; the ambient colours still apply.
  const Vec3 lightColor = light != nullptr ? Vec3(light->color) * light->intensity : Vec3(0.0f);
  glUniform3fv(u("uLightDir"), 1, glm::value_ptr(lightDir));
  glUniform3fv(u("uLightColor"), 1, glm::value_ptr(lightColor));
  const Vec3 sky = Vec3(settings.ambientSky) * settings.ambientIntensity;
  const Vec3 ground = Vec3(settings.ambientGround) * settings.ambientIntensity;
  glUniform3fv(u("uAmbSky"), 1, glm::value_ptr(sky));
  glUniform3fv(u("uAmbGround"), 1, glm::value_ptr(ground));
  glUniform1f(u("uShadowOn"), in.shadows ? 1.0f : 0.0f);
  glUniform1f(u("uShadowStrength"), light != nullptr ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
  // One texel's width as a fraction of the depth range: 40 / 2048 / 160 is about 0.00012.
  const float texelWorld =
      (light != nullptr ? light->shadowDistance : 40.0f) / static_cast<float>(kShadowSize);
  glUniform1f(u("uShadowTexel"), texelWorld / kShadowDepthRange);
  const Vec3 camPos = camera.Node().Position();
  glUniform3fv(u("uCamPos"), 1, glm::value_ptr(camPos));
  glUniform3f(u("uFog"), settings.fogStart, settings.fogEnd, settings.fog ? 1.0f : 0.0f);
  glUniform3fv(u("uFogColor"), 1, glm::value_ptr(Vec3(settings.fogColor)));
  // These unit numbers match the bindings just below, which end with unit 0 active.
  glUniform1i(u("uShadowMap"), 1);
  glUniform1i(u("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m_shadowTex);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, in.spriteTexture);
  // Unmarked opaque meshes go first, so the depth buffer holds just the scene when the silhouette
  // is tested against it.
  DrawBuckets(false, 0, sprites, stats);
  if (m_hasSeeThrough) {
    // The marked figure where the scene drawn so far covers it, in a flat colour; then the figure
    // itself over that wherever it is in front. Its own parts never hide each other this way.
    glDepthFunc(GL_GREATER);
    // The silhouette must not alter depth, or the normal draw of the figure would be tested
    // against its own hidden parts.
    glDepthMask(GL_FALSE);
    glUniform4fv(u("uFlat"), 1, glm::value_ptr(m_silhouetteColor));
    DrawBuckets(false, 1, sprites, stats);
    // The uniform keeps its value between draws, so it is cleared before normal shading resumes.
    glUniform4f(u("uFlat"), 0.0f, 0.0f, 0.0f, 0.0f);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    DrawBuckets(false, 1, sprites, stats);
  }

  glEnable(GL_BLEND);
  // Alpha has its own factors so an opaque target stays opaque: 0.25 over 1 gives 0.25 + 0.75 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Still depth-tested against opaque meshes, but transparent ones do not hide each other.
  glDepthMask(GL_FALSE);
  DrawBuckets(true, -1, sprites, stats);
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
}

}  // namespace render

// The 3-D scene's meshes: collection of every active MeshRenderer (a primitive is one instance, a
// model one per part), culling against the camera's frustum, bucketing by (mesh, texture, unlit,
// mirrored, transparent), the shadow map and the main opaque and transparent draws.
//
// Colour, emissive and the shadow flag travel per instance, so a bucket is one instanced draw
// whatever the materials. All instance data of a frame goes up in one buffer (buckets, then the
// shadow casters by mesh); draws read from offsets into it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/Camera.h"
#include "render/FrameStats.h"
#include "render/GlProgram.h"

namespace engine {
class Light;
struct Material;
class MeshRenderer;
struct Model;
class RenderSettings;
class Scene;
}  // namespace engine

namespace render {

class SpriteSheet;

class MeshPass {
 public:
  /// Programs, the primitive meshes, the instance buffer and the shadow map (shadows stay off when
  /// its framebuffer is incomplete; that is logged, not an error).
  bool Init(std::string& error);
  void Shutdown();
  void Abandon();

  /// Collects, culls (when there is a camera) and buckets the scene's instances and uploads them.
  /// Counts instances, culled instances and shadow casters in `stats`.
  void Collect(engine::Scene& scene, const engine::Camera* camera, SpriteSheet& sprites, FrameStats& stats);
  /// A shadow map exists and the last Collect found something to cast.
  bool HasShadows(const FrameStats& stats) const { return m_shadowFbo != 0 && stats.shadowCasters > 0; }
  /// The light's view-projection: an orthographic box around the camera's focus on the ground,
  /// snapped to whole texels so shadows do not shimmer when the camera moves.
  engine::Mat4 ShadowMatrix(const engine::Camera& camera, const engine::Light& light) const;
  /// Renders the casters into the shadow map; leaves framebuffer 0 bound (the caller sets the viewport).
  void DrawShadows(const engine::Mat4& lightViewProj, FrameStats& stats);

  struct Lighting {
    const engine::Camera* camera = nullptr;
    const engine::Light* light = nullptr;  ///< null: a default direction, no direct light
    const engine::RenderSettings* settings = nullptr;
    engine::Mat4 lightViewProj{1.0f};
    bool shadows = false;
    GLuint spriteTexture = 0;
  };
  /// Opaque buckets with depth writes, then transparent ones blended without them. Leaves blending
  /// on, depth writes off and back-face culling off for the passes after it.
  void DrawMain(const Lighting& lighting, const SpriteSheet& sprites, FrameStats& stats);

 private:
  struct InstanceData {
    float m[16];
    float color[4];
    float emissive[4];  // w: receives shadows
  };
  static_assert(sizeof(InstanceData) == 96);
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    int vertexCount = 0;
    float radius = 0.0f;
  };
  struct PartInfo {
    int mesh;
    engine::Mat4 local;
    int slot;
  };

  void AddInstance(int mesh, const engine::Mat4& world, const engine::Material* material,
                   const engine::MeshRenderer& r, const std::array<engine::FrustumPlane, 6>* planes,
                   bool seeThrough, SpriteSheet& sprites, FrameStats& stats);
  const std::vector<PartInfo>& PartsOf(const engine::Model& model);
  void BindInstances(size_t byteOffset);
  /// `seeThrough`: 0 the scene but the silhouette figures, 1 only them, -1 all.
  void DrawBuckets(bool transparent, int seeThrough, const SpriteSheet& sprites, FrameStats& stats);
  static constexpr int kSeeThroughBit = 41;

  GlProgram m_meshProgram, m_depthProgram;
  std::vector<GpuMesh> m_meshes;  // index = position in engine::PrimitiveMeshNames()
  GLuint m_instanceVbo = 0;
  GLuint m_shadowTex = 0, m_shadowFbo = 0;

  // Frame data (kept between frames for their capacity).
  std::map<uint64_t, std::vector<InstanceData>> m_buckets;
  std::vector<std::vector<InstanceData>> m_casters;
  std::vector<InstanceData> m_upload;
  std::map<uint64_t, size_t> m_bucketOffsets;
  std::vector<size_t> m_casterOffsets;
  std::unordered_map<const engine::Model*, std::vector<PartInfo>> m_parts;
  std::vector<std::string> m_warned;
  std::vector<const engine::MeshRenderer*> m_seeThrough;
  engine::Color m_silhouetteColor{0.0f};
  bool m_hasSeeThrough = false;
};

}  // namespace render

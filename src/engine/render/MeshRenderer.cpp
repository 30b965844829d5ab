/*
 * Resolves a renderer's mesh name to a model and its slots to materials. MaterialAt relies on
 * GetModel for the fallback, and GetModel keeps the loaded model until the mesh name changes. The
 * check registered with the type calls GetModel too, so a bad name is reported through the load
 * context.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/assets/LoadContext.h"

namespace engine {

const Model* MeshRenderer::GetModel() const {
  if (IsPrimitiveMesh(mesh)) return nullptr;
  if (!m_model || m_modelName != mesh) {
    // If Get throws, the remembered name stays as it was, so the next call tries again.
    m_model = Assets::Instance().Get<Model>("models/" + mesh);
    m_modelName = mesh;
  }
  return m_model.get();
}

const Material* MeshRenderer::MaterialAt(int slot) const {
  // With two entries in the list, slot 2 or an empty slot 1 falls through to the model.
  if (slot >= 0 && static_cast<size_t>(slot) < materials.size() && materials[slot])
    return materials[slot].Get();
  if (const Model* model = GetModel())
    if (slot >= 0 && static_cast<size_t>(slot) < model->materials.size() && model->materials[slot])
      return model->materials[slot].Get();
  return nullptr;
}

namespace {
void CheckRenderer(const MeshRenderer& r, LoadContext& ctx) {
  if (r.IsPrimitive()) return;
  LoadContext::Scope scope(ctx, "mesh");
  try {
    (void)r.GetModel();
  } catch (const LoadError& e) {
    ctx.Fail(
        "a primitive (box, bevelbox, cylinder, cone, sphere, capsule, plane, quad) or a model under "
        "assets/models; \"" +
        r.mesh + "\" is neither (" + e.what() + ")");
  }
}
}  // namespace

BG_REGISTER(MeshRenderer, t.Field("mesh", &MeshRenderer::mesh)
                              .Field("materials", &MeshRenderer::materials)
                              .Field("castShadows", &MeshRenderer::castShadows)
                              .Field("receiveShadows", &MeshRenderer::receiveShadows)
                              .Field("tint", &MeshRenderer::tint)
                              .Validate(&CheckRenderer));

}  // namespace engine

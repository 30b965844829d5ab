// Scene and template loading. Two passes over a document: make every object and component and read
// every plain field; then resolve the references (ids and paths need the whole document). Only when
// both passes succeed is anything activated, so a bad document leaves nothing behind.
#include "engine/assets/SceneLoader.h"

#include <map>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The complete set of keys an object may have. LoadObject rejects any other, so a new key must be
// added here as well as read there.
const char* const kObjectKeys[] = {"name",  "id",    "tag",      "active",     "position",
                                   "euler", "scale", "template", "components", "children"};
// Loading recurses per level of children (and so do the transform updates of each new child), so
// a hostile or broken document could exhaust the stack. No authored hierarchy comes near this.
constexpr int kMaxNestingDepth = 64;

// Serves one document: LoadObject builds the tree and queues its references, then Resolve binds
// them. The caller decides what follows, activation or Discard.
class DocumentLoader {
 public:
  DocumentLoader(Scene& scene, std::string file) : m_scene(scene) {
    m_ctx.file = std::move(file);
    // The lambda keeps `this`, so the loader must stay where it was constructed while its context
    // is in use.
    m_ctx.findObject = [this](const std::string& ref) { return Find(ref); };
  }

  /// `depth` is 1 for a root object.
  SceneObject& LoadObject(const Json& j, SceneNode* parent, int depth = 1) {
    // Depth 64 still loads and 65 fails. The count belongs to this document; a template loaded
    // from its own file starts again at 1.
    if (depth > kMaxNestingDepth)
      m_ctx.Fail("objects nested deeper than " + std::to_string(kMaxNestingDepth) + " levels of children");
    if (!j.is_object()) m_ctx.Fail("expected an object");
    // All keys are checked before anything is created, so a misspelt key fails without leaving a
    // half-read object.
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : kObjectKeys)
        known = known || it.key() == k;
      if (!known) m_ctx.FailAt(it.key(), "unknown key \"" + it.key() + "\" of an object");
    }
    SceneObject* obj = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
      LoadContext::Scope s(m_ctx, "template");
      if (!t->is_string()) m_ctx.Fail("expected a template name");
      // The copy comes first and the keys below are applied on top: a key that is absent leaves
      // what the template set. Listed components and children are added, not matched against those
      // the template brought.
      obj = &m_scene.CopyInactive(LoadTemplateFor(t->get<std::string>(), m_ctx), parent);
    } else {
      obj = &m_scene.CreateObjectInactive("Object", parent);
    }
    // Recorded as soon as it exists, so that Discard also finds a root whose own loading fails
    // further down. Children are reached through their root.
    if (parent == nullptr) m_roots.push_back(obj);
    ReadString(j, "name", [&](std::string v) { obj->SetName(std::move(v)); });
    ReadString(j, "tag", [&](std::string v) { obj->SetTag(std::move(v)); });
    ReadString(j, "id", [&](std::string v) {
      if (v.empty()) m_ctx.Fail("an id may not be empty");
      // emplace does not replace an existing entry, so the second use of an id is the one
      // reported. v is copied into the map here and may be moved from only afterwards.
      if (!m_ids.emplace(v, obj).second) m_ctx.Fail("duplicate id \"" + v + "\"");
      obj->SetId(std::move(v));
    });
    if (auto a = j.find("active"); a != j.end()) {
      LoadContext::Scope s(m_ctx, "active");
      bool active = true;
      FieldTraits<bool>::Load(active, *a, m_ctx);
      obj->SetActive(active);
    }
    SceneNode& node = obj->Node();
    if (auto p = j.find("position"); p != j.end()) {
      LoadContext::Scope s(m_ctx, "position");
      Vec3 v{0.0f};
      FieldTraits<Vec3>::Load(v, *p, m_ctx);
      node.SetLocalPosition(v);
    }
    if (auto e = j.find("euler"); e != j.end()) {
      LoadContext::Scope s(m_ctx, "euler");
      Vec3 v{0.0f};
      FieldTraits<Vec3>::Load(v, *e, m_ctx);
      node.SetLocalEuler(v);
    }
    if (auto sc = j.find("scale"); sc != j.end()) {
      LoadContext::Scope s(m_ctx, "scale");
      Vec3 v{1.0f};
      FieldTraits<Vec3>::Load(v, *sc, m_ctx);
      node.SetLocalScale(v);
    }
    if (auto cs = j.find("components"); cs != j.end()) {
      LoadContext::Scope s(m_ctx, "components");
      if (!cs->is_array()) m_ctx.Fail("expected an array of components");
      for (size_t i = 0; i < cs->size(); ++i) {
        LoadContext::Scope si(m_ctx, i);
        LoadComponent(*obj, (*cs)[i]);
      }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      LoadContext::Scope s(m_ctx, "children");
      if (!ch->is_array()) m_ctx.Fail("expected an array of objects");
      for (size_t i = 0; i < ch->size(); ++i) {
        LoadContext::Scope si(m_ctx, i);
        LoadObject((*ch)[i], &node, depth + 1);
      }
    }
    return *obj;
  }

  void LoadComponent(SceneObject& obj, const Json& j) {
    if (!j.is_object()) m_ctx.Fail("expected a component object");
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) m_ctx.Fail("expected a \"type\" naming the component");
    const TypeInfo* type = TypeRegistry::Instance().Find(t->get<std::string>());
    // A type registered without createComponent, such as a plain record, is reported as unknown
    // too.
    if (type == nullptr || !type->createComponent)
      m_ctx.FailAt("type", "unknown component type \"" + t->get<std::string>() + "\"");
    // The object owns the component before its fields are read. Deferred references keep addresses
    // inside the component, so it may not be replaced or moved before Resolve.
    Component& c = obj.AddComponent(std::unique_ptr<Component>(type->createComponent()));
    for (auto it = j.begin(); it != j.end(); ++it) {
      // "type" and "enabled" are taken by the loader and never reach FindField, so a component
      // field with either name could not be loaded.
      if (it.key() == "type") continue;
      LoadContext::Scope s(m_ctx, it.key());
      if (it.key() == "enabled") {
        bool enabled = true;
        FieldTraits<bool>::Load(enabled, it.value(), m_ctx);
        c.SetEnabled(enabled);
        continue;
      }
      const FieldInfo* f = type->FindField(it.key());
      if (f == nullptr) m_ctx.Fail("unknown field \"" + it.key() + "\" of " + type->name);
      f->Load(&c, it.value(), m_ctx);
    }
    // Runs in the first pass: template references are already bound, while those to objects of
    // this document are still empty.
    for (const TypeInfo* ti = type; ti != nullptr; ti = ti->base)
      if (ti->validate) ti->validate(&c, m_ctx);
  }

  /// Second pass: references. Then validation hooks could look at resolved references too.
  void Resolve() {
    // Runs in the order the references were read, and the first failure ends the loop. A queued
    // function must not add to the queue, as that could invalidate the iteration.
    for (auto& d : m_ctx.deferred)
      d();
    m_ctx.deferred.clear();
  }

  /// Undo after a failure: nothing of the document stays (the objects never ran).
  void Discard() {
    for (SceneObject* root : m_roots)
      m_scene.Destroy(root);
    m_scene.EndOfFrame(0.0f);
  }

  LoadContext& Context() { return m_ctx; }
  const std::vector<SceneObject*>& Roots() const { return m_roots; }

 private:
  // An absent key leaves the object untouched. `apply` runs inside the scope, so a failure it
  // raises, such as an empty id, also points at the key.
  template <class F>
  void ReadString(const Json& j, const char* key, F&& apply) {
    auto it = j.find(key);
    if (it == j.end()) return;
    LoadContext::Scope s(m_ctx, key);
    if (!it->is_string()) m_ctx.Fail("expected a string");
    apply(it->get<std::string>());
  }

  // Ids win over paths. In a template whose root is named Brick, "Brick" is the root itself and
  // "Body/Arm" is looked up below it. "Brick/Body/Arm" is first tried as written, then again as
  // "Body/Arm" without the prefix, so a child that is also called Brick takes precedence.
  SceneObject* Find(const std::string& ref) {
    if (auto it = m_ids.find(ref); it != m_ids.end()) return it->second;
    if (m_templateRoot != nullptr) {
      SceneObject* root = m_templateRoot;
      if (ref == root->Name()) return root;
      if (SceneNode* n = root->Node().Find(ref)) return &n->Object();
      const std::string prefix = root->Name() + "/";
      if (ref.rfind(prefix, 0) == 0)
        if (SceneNode* n = root->Node().Find(std::string_view(ref).substr(prefix.size())))
          return &n->Object();
      return nullptr;
    }
    return m_scene.Find(ref);
  }

 public:
  // Null for scene documents, where Find asks the scene instead. For a template it must be set
  // before Resolve.
  SceneObject* m_templateRoot = nullptr;

 private:
  Scene& m_scene;
  LoadContext m_ctx;
  std::map<std::string, SceneObject*> m_ids;
  std::vector<SceneObject*> m_roots;
};

void LoadObjectsImpl(Scene& scene, const Json& doc, const std::string& file, bool activate) {
  DocumentLoader loader(scene, file);
  try {
    if (!doc.is_object())
      loader.Context().Fail("expected a scene object {\"name\": ..., \"objects\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() == "name") {
        if (!it->is_string()) loader.Context().FailAt("name", "expected a string");
        scene.SetName(it->get<std::string>());
      } else if (it.key() != "objects")
        loader.Context().FailAt(it.key(), "unknown key \"" + it.key() + "\" of a scene");
    }
    auto objects = doc.find("objects");
    // The list is required, though it may be empty.
    if (objects == doc.end() || !objects->is_array()) loader.Context().Fail("expected \"objects\": [...]");
    LoadContext::Scope s(loader.Context(), "objects");
    for (size_t i = 0; i < objects->size(); ++i) {
      LoadContext::Scope si(loader.Context(), i);
      loader.LoadObject((*objects)[i], nullptr);
    }
    loader.Resolve();
  } catch (...) {
    // Catches every exception, not only LoadError, and passes the same one on after the clean-up.
    loader.Discard();
    throw;
  }
  // Starts only after the last root is loaded and bound, so no object becomes active while a
  // reference of the document is still unresolved.
  if (activate)
    for (SceneObject* root : loader.Roots())
      scene.Activate(*root);
}

}  // namespace

std::unique_ptr<Scene> LoadSceneJson(const Json& doc, const std::string& file) {
  auto scene = std::make_unique<Scene>();
  LoadObjectsImpl(*scene, doc, file, true);
  return scene;
}

std::unique_ptr<Scene> LoadSceneFile(const std::string& path) {
  return LoadSceneJson(ReadJsonFile(path), path);
}

// A "name" in the document renames the scene it is loaded into. Duplicate ids are detected within
// this document only, since each call has its own loader.
void LoadObjectsInto(Scene& scene, const Json& doc, const std::string& file) {
  LoadObjectsImpl(scene, doc, file, true);
}

// The document is itself the root object, without an "objects" list around it. Nothing is
// activated, and a failure needs no Discard because the store is destroyed with everything in it.
std::unique_ptr<Scene> LoadTemplateJson(const Json& doc, const std::string& file) {
  auto store = std::make_unique<Scene>(true);
  DocumentLoader loader(*store, file);
  SceneObject& root = loader.LoadObject(doc, nullptr);
  loader.m_templateRoot = &root;
  loader.Resolve();
  return store;
}

}  // namespace engine

// Rectangle layout and the node/anchored-position reconcile.
//
// Layout of a rectangle inside its parent frame (parent size S, parent pivot P, both canvas units):
//   anchor span     A0 = S * anchorMin,  A1 = S * anchorMax   (from the parent's bottom left)
//   size            = (A1 - A0) + sizeDelta
//   reference point = lerp(A0, A1, pivot) - S * P            (relative to the parent's pivot)
//   node local xy   = reference point + anchoredPosition
// The parent frame is the parent's RectTransform, else the canvas on the parent object, else none
// (size 0: anchoredPosition is then the node's local position).
// Reconcile: remember the node's local position after each reconcile; if it differs next time,
// someone moved the node, so anchoredPosition follows it; otherwise the node follows anchoredPosition.
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"

namespace engine {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

RectTransform* RectTransform::ParentRect() const {
  const SceneNode* parent = Node().Parent();
  return parent != nullptr ? parent->Object().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

void RectTransform::ParentFrame(Vec2& size, Vec2& parentPivot) const {
  size = Vec2(0.0f);
  parentPivot = Vec2(0.0f);
  const SceneNode* parent = Node().Parent();
  if (parent == nullptr) return;
  const SceneObject& po = parent->Object();
  if (const Canvas* canvas = po.GetComponent<Canvas>()) {
    size = canvas->CanvasSize();
    parentPivot = Vec2(0.5f);
  } else if (const RectTransform* pr = po.GetComponent<RectTransform>()) {
    size = pr->Size();
    parentPivot = pr->pivot;
  }
}

Vec2 RectTransform::Size() const {
  if (const Canvas* own = Object().GetComponent<Canvas>()) return own->CanvasSize();
  Vec2 parentSize, parentPivot;
  ParentFrame(parentSize, parentPivot);
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 parentSize, parentPivot;
  ParentFrame(parentSize, parentPivot);
  sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

Vec2 RectTransform::AnchorReference() const {
  Vec2 parentSize, parentPivot;
  ParentFrame(parentSize, parentPivot);
  const Vec2 a0 = parentSize * anchorMin;
  const Vec2 a1 = parentSize * anchorMax;
  return a0 + (a1 - a0) * pivot - parentSize * parentPivot;
}

void RectTransform::Sync() {
  if (Object().GetComponent<Canvas>() != nullptr) return;  // the canvas drives this node
  SceneNode& node = Node();
  const Vec2 reference = AnchorReference();
  const Vec3 local = node.LocalPosition();
  if (m_synced && local != m_syncedLocal) {
    anchoredPosition = Vec2(local.x, local.y) - reference;
  } else {
    const Vec2 wanted = reference + anchoredPosition;
    if (wanted.x != local.x || wanted.y != local.y) node.SetLocalPosition(Vec3(wanted, local.z));
  }
  m_syncedLocal = node.LocalPosition();
  m_synced = true;
}

void RectTransform::SyncChain() const {
  // Root first: a parent's place feeds the child's world matrix.
  SceneNode* chain[64];
  int n = 0;
  for (SceneNode* p = &Node(); p != nullptr && n < 64; p = p->Parent())
    chain[n++] = p;
  for (int i = n - 1; i >= 0; --i) {
    SceneObject& o = chain[i]->Object();
    if (Canvas* c = o.GetComponent<Canvas>()) c->ApplyToNode();
    if (RectTransform* r = o.GetComponent<RectTransform>()) r->Sync();
  }
}

void RectTransform::OnCreated() { Sync(); }

Vec2 RectTransform::AnchoredPosition() const {
  const_cast<RectTransform*>(this)->Sync();
  return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition = p;
  if (!m_synced) return;  // applied at creation
  SceneNode& node = Node();
  const Vec2 wanted = AnchorReference() + p;
  const Vec3 local = node.LocalPosition();
  if (wanted.x != local.x || wanted.y != local.y) node.SetLocalPosition(Vec3(wanted, local.z));
  m_syncedLocal = node.LocalPosition();
}

void RectTransform::ScreenCorners(Vec3 corners[4]) const {
  SyncChain();
  const Vec2 size = Size();
  const Vec2 lo = -pivot * size;
  const Vec2 hi = lo + size;
  const SceneNode& node = Node();
  corners[0] = node.TransformPoint(Vec3(lo.x, lo.y, 0.0f));
  corners[1] = node.TransformPoint(Vec3(hi.x, lo.y, 0.0f));
  corners[2] = node.TransformPoint(Vec3(hi.x, hi.y, 0.0f));
  corners[3] = node.TransformPoint(Vec3(lo.x, hi.y, 0.0f));
}

void RectTransform::CanvasCorners(Vec2& min, Vec2& max) const {
  Vec3 c[4];
  ScreenCorners(c);
  const Canvas* canvas = GetCanvas();
  const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
  min = max = Vec2(c[0]);
  for (const Vec3& p : c) {
    min = glm::min(min, Vec2(p));
    max = glm::max(max, Vec2(p));
  }
  min /= scale;
  max /= scale;
}

Vec2 RectTransform::CanvasPivot() const {
  SyncChain();
  const Canvas* canvas = GetCanvas();
  const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
  return Vec2(Node().Position()) / scale;
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const {
  if (GetCanvas() == nullptr) return false;
  SyncChain();
  // The overlay is viewed straight along +z: cast from the screen point along z onto the
  // rectangle's plane (its local z = 0), which also covers rectangles turned about x or y.
  const Mat4 toLocal = Node().WorldToLocal();
  const Vec3 origin = Vec3(toLocal * Vec4(screenPoint, 0.0f, 1.0f));
  const Vec3 dir = Vec3(toLocal * Vec4(0.0f, 0.0f, 1.0f, 0.0f));
  if (!Finite(origin) || !Finite(dir) || std::fabs(dir.z) < 1e-12f) return false;
  const Vec3 hit = origin - dir * (origin.z / dir.z);
  if (!Finite(hit)) return false;
  local = Vec2(hit.x, hit.y);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  Vec2 local;
  if (!ScreenPointToLocalPoint(screenPoint, local)) return false;
  const Vec2 size = Size();
  const Vec2 lo = -pivot * size;
  const Vec2 hi = lo + size;
  return local.x >= std::min(lo.x, hi.x) && local.x <= std::max(lo.x, hi.x) &&
         local.y >= std::min(lo.y, hi.y) && local.y <= std::max(lo.y, hi.y);
}

BG_REGISTER(RectTransform, t.Field("anchorMin", &RectTransform::anchorMin)
                               .Field("anchorMax", &RectTransform::anchorMax)
                               .Field("pivot", &RectTransform::pivot)
                               .Field("anchoredPosition", &RectTransform::anchoredPosition)
                               .Field("sizeDelta", &RectTransform::sizeDelta));

}  // namespace engine

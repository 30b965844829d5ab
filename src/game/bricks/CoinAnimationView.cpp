#include "game/bricks/CoinAnimationView.h"

#include <stdexcept>

#include "engine/audio/Vibration.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"
#include "game/bricks/CoinMoveView.h"
#include "game/frame/Require.h"
#include "game/frame/SingleInstance.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {

constexpr float kSpendFlightSeconds = 0.4f;
constexpr engine::Vec3 kPunch{0.18f, 0.18f, 0.0f};
constexpr float kPunchSeconds = 0.3f;

int CoinCount() { return engine::GlobalRandom().Range(1, 5); }

engine::Camera& MainCamera(const engine::Scene& scene) {
  return Require(engine::Camera::Main(scene), "the main camera (coin effect)");
}

CoinMoveView& CloneCoin(engine::Scene& scene, const engine::SceneObject& prefab, engine::SceneNode& home) {
  engine::SceneObject& coin = scene.Clone(prefab, engine::Vec3(0.0f), engine::IdentityQuat(), &home);
  auto* move = coin.GetComponent<CoinMoveView>();
  if (move == nullptr) {
    scene.Destroy(&coin);
    throw std::runtime_error("CoinAnimationView.coinPrefab carries no CoinMoveView");
  }
  return *move;
}

}  // namespace

// A weak reference: it reads as none once the registered object is removed, so an instance left
// behind by a previous scene can never be reached (nor block the next scene's own).
engine::Ref<CoinAnimationView> CoinAnimationView::Instance;

void CoinAnimationView::OnStart() {
  if (CoinAnimationView* current = Live<CoinAnimationView>(); current != nullptr && current != this) {
    GetScene()->Destroy(&Object());
    return;
  }
  Instance = this;
  if (const engine::SceneNode* node = punchTarget.Get()) m_punchRestScale = node->LocalScale();
}

void CoinAnimationView::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void CoinAnimationView::StartAnimation(const engine::SceneNode& startPoint) {
  engine::Scene& scene = *GetScene();
  const engine::SceneObject& prefab = Require(coinPrefab, "CoinAnimationView.coinPrefab");
  engine::SceneNode& home = Require(target, "CoinAnimationView.target");
  const engine::Vec3 screen = MainCamera(scene).WorldToScreenPoint(startPoint.Position());
  const engine::Ref<CoinAnimationView> self(this);
  const int n = CoinCount();
  for (int i = 0; i < n; ++i) {
    CoinMoveView& coin = CloneCoin(scene, prefab, home);
    // Under the canvas, world units are screen pixels.
    coin.Node().SetPosition(engine::Vec3(screen.x, screen.y, 0.0f));
    const engine::Vec3 local = coin.Node().LocalPosition();
    coin.StartMove(engine::Vec2(local.x, local.y), engine::Vec2(0.0f), [self] {
      if (CoinAnimationView* view = self.Get()) view->PunchLabel();
    });
  }
}

void CoinAnimationView::UpgradeAnimation(const engine::SceneNode& moveTo) {
  engine::Scene& scene = *GetScene();
  const engine::SceneObject& prefab = Require(coinPrefab, "CoinAnimationView.coinPrefab");
  engine::SceneNode& home = Require(target, "CoinAnimationView.target");
  // The coins fly in screen space, from the icon to where the destination shows on the screen.
  const engine::Vec3 screen = MainCamera(scene).WorldToScreenPoint(moveTo.Position());
  const engine::Vec3 from = home.Position();
  engine::Audio().Play(Sfx::kPurchase);
  engine::Vibration().Pulse(Sfx::kPurchasePulseMs);
  const int n = CoinCount();
  for (int i = 0; i < n; ++i) {
    CoinMoveView& coin = CloneCoin(scene, prefab, home);
    coin.Node().SetPosition(from);
    coin.StartMove(engine::Vec2(from.x, from.y), engine::Vec2(screen.x, screen.y), kSpendFlightSeconds);
  }
}

void CoinAnimationView::PunchLabel() {
  engine::SceneNode* node = punchTarget.Get();
  // Each landing rings; the effect's own rate limit makes a shower of coins one chime at a time.
  engine::Audio().Play(Sfx::kCoin);
  if (node == nullptr) return;
  // Coins land one after another: each restarts the swell from the resting scale, so overlapping
  // punches never leave the label grown.
  engine::TweenFacility& tweens = engine::TweensOf(*node);
  tweens.KillAll(*node);
  node->SetLocalScale(m_punchRestScale);
  tweens.PunchScale(*node, kPunch, kPunchSeconds, 6, 0.5f);
}

BG_REGISTER(CoinAnimationView, t.Field("coinPrefab", &CoinAnimationView::coinPrefab)
                                   .Field("target", &CoinAnimationView::target)
                                   .Field("punchTarget", &CoinAnimationView::punchTarget));

}  // namespace Client

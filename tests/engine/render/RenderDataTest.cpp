/*
 * Tests mesh slots, particle bursts and trails through component state alone, without drawing a
 * frame. The mesh and play-on-awake cases build their scene from inline JSON with the real loader,
 * while the others create objects in code. Time moves only when a test passes a step to Simulate
 * or Update, so elapsed time is the step count times the step.
 */
#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The caller owns the scene, and component pointers taken from it last only as long as it does.
// The last argument is just the name that load errors quote, and a LoadError passes straight
// through to the test.
std::unique_ptr<Scene> Load(const std::string& text) {
  auto scene = std::make_unique<Scene>();
  LoadObjectsInto(*scene, Json::parse(text), "render.scene.json");
  return scene;
}

TEST(MeshRendererTest, SlotsFallBackToTheModelsDefaults) {
  auto scene = Load(R"({"objects": [{"name": "Rock", "components": [
      {"type": "MeshRenderer", "mesh": "rock", "materials": [null, "materials/Brick"]}]}]})");
  const auto* r = scene->Find("Rock")->GetComponent<MeshRenderer>();
  ASSERT_NE(r->GetModel(), nullptr);
  EXPECT_EQ(r->GetModel()->SlotCount(), 2);
  // Slot 0: nothing of its own, the model's first default. Slot 1: its own. Slot 5: nobody's.
  EXPECT_EQ(r->MaterialAt(0), r->GetModel()->materials[0].Get());
  EXPECT_EQ(r->MaterialAt(1), r->Materials()[1].Get());
  // Proves the check above means something: if Brick were also the model's default for slot 1, a
  // wrong fallback would pass unnoticed.
  EXPECT_NE(r->MaterialAt(1), r->GetModel()->materials[1].Get());
  EXPECT_EQ(r->MaterialAt(5), nullptr);
}

TEST(MeshRendererTest, UnknownMeshIsALoadErrorNamingThePlace) {
  try {
    Load(R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})");
    FAIL() << "expected a load error";
  } catch (const LoadError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("render.scene.json"), std::string::npos) << what;
    // The path counts array entries from zero and ends at the offending key, not at its component.
    EXPECT_NE(what.find("/objects/0/components/0/mesh"), std::string::npos) << what;
    EXPECT_NE(what.find("teapot"), std::string::npos) << what;
  }
}

class ParticleTest : public ::testing::Test {
 protected:
  ParticleEffect& Make() {
    SceneObject& o = m_scene.CreateObject("Sparks");
    o.Node().SetPosition({0.0f, 5.0f, 0.0f});
    auto& e = o.AddComponent<ParticleEffect>();
    // A fixed seed keeps any random choices the same from run to run.
    e.Seed(7);
    return e;
  }
  Scene m_scene;
};

TEST_F(ParticleTest, BurstLivesItsLifetimeUnderGravityThenEnds) {
  ParticleEffect& e = Make();
  e.burstCount = 25;
  e.lifetime = {0.5f, 0.5f};
  e.startSpeed = {0.0f, 0.0f};
  e.startColor = {1, 1, 1, 1};
  e.endColor = {1, 1, 1, 0};
  e.duration = 0.1f;
  e.Play();
  ASSERT_EQ(e.Particles().size(), 25u);
  for (int i = 0; i < 10; ++i)
    e.Simulate(0.02f);  // 0.2 s
  ASSERT_EQ(e.Particles().size(), 25u);
  const Particle& p = e.Particles().front();
  EXPECT_LT(p.position.y, 5.0f);                           // falling
  // Ten steps of 0.02 s make an age of 0.2 s, so alpha has gone 0.4 of the way from 1 to 0 and
  // should be 0.6.
  EXPECT_NEAR(e.ColorOf(p).w, 1.0f - 0.2f / 0.5f, 1e-3f);  // fading with age
  EXPECT_FALSE(e.IsPlaying());                             // one-shot emission is over
  // Brings the total to 0.6 s, past the 0.5 s lifetime.
  for (int i = 0; i < 20; ++i)
    e.Simulate(0.02f);
  EXPECT_TRUE(e.Particles().empty());
  EXPECT_FALSE(e.IsAlive());
}

TEST_F(ParticleTest, LoopingRateSettlesAtRateTimesLifetime) {
  ParticleEffect& e = Make();
  e.burstCount = 0;
  e.loop = true;
  e.rate = 200.0f;
  e.lifetime = {1.0f, 1.0f};
  e.Play();
  // 150 steps are 2.5 s, well past one lifetime, so births and deaths balance at 200 * 1. About
  // 3.3 particles are born per step, which the tolerance of 5 covers.
  for (int i = 0; i < 150; ++i)
    e.Simulate(1.0f / 60.0f);
  EXPECT_NEAR(static_cast<float>(e.Particles().size()), 200.0f, 5.0f);
  EXPECT_TRUE(e.IsPlaying());
  e.Stop();
  // About 1.17 s, so even a particle born just before Stop has outlived its 1 s.
  for (int i = 0; i < 70; ++i)
    e.Simulate(1.0f / 60.0f);
  EXPECT_TRUE(e.Particles().empty());
}

TEST(ParticleEffectTest, PlayOnAwakePlaysWheneverTheEffectBecomesActive) {
  auto scene = Load(R"({"objects": [{"name": "Puff", "components": [
      {"type": "ParticleEffect", "playOnAwake": true, "burstCount": 5}]}]})");
  SceneObject& puff = *scene->Find("Puff");
  auto* e = puff.GetComponent<ParticleEffect>();
  EXPECT_EQ(e->Particles().size(), 5u);
  puff.SetActive(false);
  // Empties the effect so that the five counted below can only come from a new burst.
  e->Clear();
  puff.SetActive(true);  // a pooled death effect shown again bursts again
  EXPECT_EQ(e->Particles().size(), 5u);
  EXPECT_TRUE(e->IsPlaying());
}

TEST(TrailTest, KeepsRecentPointsAndFollowsTheNode) {
  Scene scene;
  SceneObject& o = scene.CreateObject("Bullet");
  auto& trail = o.AddComponent<Trail>();
  trail.time = 0.1f;
  trail.minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    o.Node().SetPosition({static_cast<float>(i), 0.0f, 0.0f});  // 1 unit per 0.02 s
    trail.Update(0.02f);
  }
  const auto& pts = trail.Points();
  ASSERT_GE(pts.size(), 2u);
  EXPECT_EQ(pts.back().position, Vec3(9.0f, 0.0f, 0.0f));
  for (const TrailPoint& p : pts)
    EXPECT_LE(p.age, trail.time);
  EXPECT_LE(pts.size(), 7u);  // only the last 0.1 s (5 steps) and the head
  trail.emitting = false;
  // 0.2 s is twice the trail's time, so with emission off even the newest point ages out.
  for (int i = 0; i < 10; ++i)
    trail.Update(0.02f);
  EXPECT_TRUE(trail.Points().empty());
}

}  // namespace

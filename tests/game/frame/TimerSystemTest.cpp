/*
 * Runs TimerSystem alone in a group and checks how it counts cooldowns down: a frame takes
 * deltaTime off CurrentValue unless the timer is stopped. Expiry is left to the timer's owner, so
 * values pass zero and go on falling. SetUp injects the shared Time before Init, and Frames writes
 * deltaTime into that same object before running the group.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/core/Time.h"
#include "game/frame/TimerSystem.h"
#include "support/GameTest.h"

using namespace Client;

namespace {

class TimerSystemTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    group.Inject(&engine::GetTime());
    group.Add<TimerSystem>();
    group.Init();
  }
  void TearDown() override {
    group.Destroy();
    GameTest::TearDown();
  }
  ecs::Entity Timer(float value, bool stopped = false) {
    ecs::Entity e = world.NewEntity();
    world.Add<CooldownComponent>(e, CooldownComponent{0.5f, value, stopped});
    return e;
  }
  void Frames(int n, float dt) {
    engine::GetTime().deltaTime = dt;
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(group.Run());
  }
  float Value(ecs::Entity e) { return world.Get<CooldownComponent>(e).CurrentValue; }

  ecs::World world;
  ecs::Systems group{world};
};

TEST_F(TimerSystemTest, OwnerSeesExpiryOnTheThirdFrameOfHalfASecond) {
  const ecs::Entity t = Timer(0.5f);
  const float expected[] = {0.3f, 0.1f, -0.1f};
  std::vector<int> expiredAt;
  for (int frame = 1; frame <= 3; ++frame) {
    Frames(1, 0.2f);
    EXPECT_NEAR(Value(t), expected[frame - 1], 1e-5f) << "frame " << frame;
    if (Value(t) <= 0.0f) expiredAt.push_back(frame);
  }
  EXPECT_EQ(expiredAt, std::vector<int>{3});
  EXPECT_EQ(world.Get<CooldownComponent>(t).CooldownTime, 0.5f);  // never restarted by the system
}

TEST_F(TimerSystemTest, PausedTimersHoldAndRunningOnesFallWithoutBound) {
  const ecs::Entity paused = Timer(0.5f, true);
  const ecs::Entity running = Timer(0.5f);
  Frames(100, 0.2f);
  EXPECT_EQ(Value(paused), 0.5f);
  // 100 frames of 0.2 take off 20 seconds. The tolerance is wider than in the three-frame test
  // because the rounding of 100 float steps adds up.
  EXPECT_NEAR(Value(running), 0.5f - 20.0f, 1e-3f);
  EXPECT_FALSE(world.Get<CooldownComponent>(running).IsStop);
}

TEST_F(TimerSystemTest, TimeScaleZeroMovesNothing) {
  const ecs::Entity t = Timer(0.25f);
  Frames(10, 0.0f);  // scaled frame time at time scale 0
  EXPECT_EQ(Value(t), 0.25f);
}

}  // namespace

// A CPU-simulated particle effect drawn as camera-facing billboards (hit sparks, dust, coin bursts,
// smoke). Particles live in world space: they start at the node and do not follow it afterwards.
//
// Play() emits `burstCount` particles at once and then `rate` particles per second while playing;
// a looping effect plays until Stop(), a one-shot one for `duration` seconds. Each particle gets a
// lifetime, a speed along a random direction inside a cone around the node's `direction` axis, and a
// size; over its life its size goes from start to start × endSizeScale and its colour from
// startColor to endColor, while gravity and drag act on its velocity.
//
// Simulation runs once per drawn frame (engine::UpdateEffects, called by the renderer with the scaled
// frame time), from a generator of the effect's own, so effects never disturb the game's random numbers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  float spin = 0.0f;  ///< radians, fixed per particle
};

class ParticleEffect : public Component {
  BG_COMPONENT(ParticleEffect, Component)

 public:
  bool playOnAwake = false;  ///< Play() whenever the effect becomes active (creation, SetActive(true))
  bool loop = false;
  float duration = 1.0f;  ///< seconds of emission for a one-shot effect
  int burstCount = 10;    ///< emitted by Play()
  float rate = 0.0f;      ///< particles per second while playing
  int maxParticles = 1000;
  Vec2 lifetime{0.6f, 1.0f};         ///< min, max seconds
  Vec2 startSpeed{2.0f, 4.0f};       ///< min, max world units per second
  Vec3 direction{0.0f, 1.0f, 0.0f};  ///< emission axis in the node's local space
  float coneAngle = 30.0f;           ///< half angle in degrees (180 = every direction)
  float radius = 0.0f;               ///< particles start anywhere inside this sphere around the node
  Vec2 startSize{0.2f, 0.3f};        ///< min, max world units
  float endSizeScale = 0.0f;         ///< size at the end of life, as a fraction of the start size
  Color startColor{1.0f, 0.9f, 0.5f, 1.0f};
  Color endColor{1.0f, 0.5f, 0.2f, 0.0f};
  Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< world units per second squared
  float drag = 0.0f;                 ///< fraction of velocity lost per second
  bool additive = false;             ///< glowing (added) instead of blended
  /// Optional sprite name for the billboard (e.g. "coin"); empty draws a soft round dot.
  std::string sprite;

  void Play();
  /// Stops emitting; living particles finish their lives.
  void Stop();
  /// Removes every particle at once and stops.
  void Clear();
  bool IsPlaying() const { return m_playing; }
  /// Playing, or particles still alive.
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  /// Advances by `dt` seconds: ages and moves particles, drops the dead, emits new ones.
  void Simulate(float dt);
  const std::vector<Particle>& Particles() const { return m_particles; }
  /// Colour and size of a particle now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  /// Seeds the effect's own generator (tests).
  void Seed(uint64_t seed) { m_random.Seed(seed); }

 protected:
  void OnActiveChanged(bool nowActive) override;

 private:
  void Emit(int count);
  std::vector<Particle> m_particles;
  Random m_random{0xB0B5u};
  bool m_playing = false;
  float m_playTime = 0.0f;
  float m_emitDebt = 0.0f;
};

}  // namespace engine

// Particle simulation: explicit Euler per frame (gravity, then drag, then position), dead particles
// removed by swapping with the last, emission by a fractional "debt" so low rates still emit evenly.
// Directions inside the cone: cos(theta) uniform in [cos(cone), 1] and a uniform turn about the axis,
// which spreads them evenly over the cap of the sphere.
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Builds two unit vectors at right angles to axis and to each other. The axis must already be unit
// length, or v would not be.
void Basis(Vec3 axis, Vec3& u, Vec3& v) {
  // The helper switches to x when the axis is nearly vertical: crossing two almost parallel
  // vectors gives a length near zero, which normalize cannot handle.
  const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}
}  // namespace

void ParticleEffect::OnActiveChanged(bool nowActive) {
  if (nowActive && playOnAwake) Play();
}

// Living particles from an earlier Play stay. Only the clock and the emission debt restart, so a
// replay adds its burst on top of them.
void ParticleEffect::Play() {
  m_playing = true;
  m_playTime = 0.0f;
  m_emitDebt = 0.0f;
  Emit(burstCount);
}

void ParticleEffect::Stop() { m_playing = false; }

void ParticleEffect::Clear() {
  m_playing = false;
  m_particles.clear();
}

void ParticleEffect::Emit(int count) {
  if (count <= 0) return;
  const SceneNode& node = Node();
  const Vec3 origin = node.Position();
  Vec3 axis = node.TransformDirection(direction);
  // A direction of zero length has no axis to normalize, so emission falls back to world up.
  axis = glm::dot(axis, axis) > 1e-12f ? glm::normalize(axis) : Vec3(0.0f, 1.0f, 0.0f);
  Vec3 u, v;
  Basis(axis, u, v);
  // A cone of 0 gives cosine 1, a single direction; 180 gives -1, the whole sphere.
  const float cosCone = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  // At maxParticles the rest of the request is dropped, not kept for later.
  for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
    Particle p;
    const float cosT = m_random.Range(cosCone, 1.0f);
    // Rounding can push cosT * cosT slightly above 1, and the square root of a negative number
    // would be NaN.
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = m_random.Range(0.0f, 2.0f * kPi);
    const Vec3 dir = axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
    p.position = origin;
    if (radius > 0.0f) {
      // A uniform point in the ball (rejection sampling).
      for (int tries = 0; tries < 8; ++tries) {
        // About 52% of the points in the cube fall in the ball, so eight tries rarely all miss. If
        // they do, the particle starts at the node itself.
        const Vec3 q(m_random.Range(-1.0f, 1.0f), m_random.Range(-1.0f, 1.0f), m_random.Range(-1.0f, 1.0f));
        if (glm::dot(q, q) <= 1.0f) {
          p.position += q * radius;
          break;
        }
      }
    }
    p.velocity = dir * m_random.Range(startSpeed.x, startSpeed.y);
    // The floor keeps the age / lifetime division in ColorOf and SizeOf away from zero.
    p.lifetime = std::max(1e-3f, m_random.Range(lifetime.x, lifetime.y));
    p.startSize = m_random.Range(startSize.x, startSize.y);
    p.spin = m_random.Range(0.0f, 2.0f * kPi);
    m_particles.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  // With drag 2 and dt 0.1 the factor is 0.8. Without the floor, a long frame with drag * dt above
  // 1 would reverse the velocity.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (size_t i = 0; i < m_particles.size();) {
    Particle& p = m_particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put because the particle moved into this place has not been aged yet. This
      // changes the order of the particles.
      p = m_particles.back();
      m_particles.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  // Comes after the movement loop so that particles left by Stop() still age and die.
  if (!m_playing) return;
  m_playTime += dt;
  // At rate 30 and dt 1/60 the debt grows by 0.5 a frame, so every second frame emits one particle
  // and the fraction carries over.
  m_emitDebt += rate * dt;
  const int n = static_cast<int>(m_emitDebt);
  m_emitDebt -= static_cast<float>(n);
  // New particles come after the movement loop, so they are first seen at age 0 at their starting
  // point.
  Emit(n);
  if (!loop && m_playTime >= duration) m_playing = false;
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return startColor + (endColor - startColor) * t;
}

float ParticleEffect::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.startSize * (1.0f + (endSizeScale - 1.0f) * t);
}

BG_REGISTER(ParticleEffect, t.Field("playOnAwake", &ParticleEffect::playOnAwake)
                                .Field("loop", &ParticleEffect::loop)
                                .Field("duration", &ParticleEffect::duration)
                                .Field("burstCount", &ParticleEffect::burstCount)
                                .Field("rate", &ParticleEffect::rate)
                                .Field("maxParticles", &ParticleEffect::maxParticles)
                                .Field("lifetime", &ParticleEffect::lifetime)
                                .Field("startSpeed", &ParticleEffect::startSpeed)
                                .Field("direction", &ParticleEffect::direction)
                                .Field("coneAngle", &ParticleEffect::coneAngle)
                                .Field("radius", &ParticleEffect::radius)
                                .Field("startSize", &ParticleEffect::startSize)
                                .Field("endSizeScale", &ParticleEffect::endSizeScale)
                                .Field("startColor", &ParticleEffect::startColor)
                                .Field("endColor", &ParticleEffect::endColor)
                                .Field("gravity", &ParticleEffect::gravity)
                                .Field("drag", &ParticleEffect::drag)
                                .Field("additive", &ParticleEffect::additive)
                                .Field("sprite", &ParticleEffect::sprite)
                                .Method("Play", &ParticleEffect::Play)
                                .Method("Stop", &ParticleEffect::Stop));

}  // namespace engine

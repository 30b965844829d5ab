// Tweens: animations of a value over a duration with an easing curve — a node's position (straight
// or along a path), rotation, look-at turn, scale and punch scale; a UI rectangle's anchored
// position; a label's colour. One facility per Scene; engine::Loop advances it at frame step 7.
//
// Assumes the single main thread. Targets are held by generational Refs, so a tween never touches
// a removed target: a tween whose target object is destroyed (marked, or already removed) stops at
// its next update, silently, without calling back.
//
// Algorithm: tweens sit in one vector in start order (their ids rise with it, so a handle finds
// its tween by binary search). Tweens started since the last update wait in a second vector and
// join at the start of the next update. An update first advances every tween and writes its value,
// collecting those that ended; then it runs their completion callbacks in start order; then it
// compacts the vector. So every value of the frame is written before any callback runs, and a
// callback may start or kill tweens (itself included) freely.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Types.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPath.h"

namespace engine {

class Scene;
class SceneNode;
class SceneObject;
class Component;
class RectTransform;
class Text;
class WorldText;
class TweenFacility;

namespace detail {
struct TweenRecord;
struct TweenCore;
}  // namespace detail

/// A weak handle to one tween. Default-constructed, finished, killed, or outliving its facility (a
/// scene reload), it reads as inactive and every call on it does nothing.
///
/// The setters are meant to be chained right where the tween is started, e.g.
/// `tweens.LocalMove(node, to, 0.4f).SetEase(Ease::InCubic).OnComplete(fn)`; they take effect at once.
/// The tween first advances at the next TweenFacility::Update, by that update's whole delta: one made
/// during a frame before step 7 counts that frame; one made by a callback of step 7 starts next frame.
class TweenHandle {
 public:
  TweenHandle() = default;

  /// True while the tween waits for its delay or runs.
  bool IsActive() const;
  /// Stops the tween where it is; its completion callback never runs, not even when the tween reached
  /// its end in this update and waits for its turn to call back. Safe from any callback.
  void Kill();

  /// Easing curve (default kDefaultEase; PunchScale defaults to Linear).
  TweenHandle& SetEase(Ease ease);
  /// Seconds to wait before starting, on the tween's own clock. Start values (the "from" side) are
  /// read when the delay has passed, not when the tween is made.
  TweenHandle& SetDelay(float seconds);
  /// Runs on unscaled (real) time instead of the scaled game time, e.g. for menus shown while the game
  /// is slowed or paused.
  TweenHandle& SetUnscaled(bool unscaled = true);
  /// Runs once, in the update in which the tween reaches its end, after every tween of that update has
  /// written its value. Tweens ending in the same update call back in the order they were started.
  /// Never runs for a killed tween or one whose target was destroyed. An exception is reported as a
  /// runtime error and does not stop the other callbacks.
  TweenHandle& OnComplete(std::function<void()> callback);

 private:
  friend class TweenFacility;
  TweenHandle(std::weak_ptr<detail::TweenCore> core, uint64_t id) : m_core(std::move(core)), m_id(id) {}
  detail::TweenRecord* Find() const;

  std::weak_ptr<detail::TweenCore> m_core;
  uint64_t m_id = 0;
};

/// Every starter takes its target by reference, begins from the target's value at the moment it starts
/// (after any delay), runs `duration` seconds of scaled time unless made unscaled, and ends exactly on
/// the requested value (a non-positive duration jumps there at the next update). Rotations are
/// Euler angles in degrees (q = qY · qX · qZ) and always take the shortest way.
class TweenFacility {
 public:
  explicit TweenFacility(Scene& scene);
  ~TweenFacility();
  TweenFacility(const TweenFacility&) = delete;
  TweenFacility& operator=(const TweenFacility&) = delete;

  // --- Position ---------------------------------------------------------------------------
  /// World position.
  TweenHandle Move(SceneNode& node, Vec3 to, float duration);
  TweenHandle LocalMove(SceneNode& node, Vec3 to, float duration);
  /// Local x only; y and z stay free for other tweens or code.
  TweenHandle LocalMoveX(SceneNode& node, float to, float duration);
  /// Along a path in world space: from where the node is when the tween starts, through `points` in
  /// order, ending on the last one (a first point equal to the start is not walked twice). The path
  /// is fully 3-D and walked at constant speed: the eased time is a fraction of the path's length.
  /// `resolution` is the number of samples per Catmull–Rom segment (ignored for straight segments).
  /// Overshooting curves are clamped to the ends of the path.
  TweenHandle PathMove(SceneNode& node, std::vector<Vec3> points, float duration,
                       PathType type = PathType::CatmullRom, int resolution = 10);
  /// As PathMove, in the node's local space (points relative to its parent).
  TweenHandle LocalPathMove(SceneNode& node, std::vector<Vec3> points, float duration,
                            PathType type = PathType::CatmullRom, int resolution = 10);

  // --- Rotation ---------------------------------------------------------------------------
  /// World rotation to `eulerDegrees`, by the shortest way (spherical interpolation).
  TweenHandle Rotate(SceneNode& node, Vec3 eulerDegrees, float duration);
  TweenHandle LocalRotate(SceneNode& node, Vec3 eulerDegrees, float duration);
  /// Turns the node about the world vertical axis only, so that its forward faces `worldPoint` seen
  /// from above; its pitch and roll are kept. The turn is fixed when the tween starts (a moving point
  /// is not followed). A point straight above or below the node leaves it as it is.
  TweenHandle LookAtYaw(SceneNode& node, Vec3 worldPoint, float duration);

  // --- Scale ------------------------------------------------------------------------------
  /// Local scale, all axes.
  TweenHandle Scale(SceneNode& node, Vec3 to, float duration);
  /// One axis of the local scale; the other two stay free (several single-axis tweens may run at once).
  TweenHandle ScaleX(SceneNode& node, float to, float duration);
  TweenHandle ScaleY(SceneNode& node, float to, float duration);
  TweenHandle ScaleZ(SceneNode& node, float to, float duration);
  /// A damped shake of the local scale: starting scale + punch × (1 − t) × w(t), where w is a sine of
  /// `vibrations` full oscillations (at least one) over the duration whose swings away from `punch` are
  /// scaled by `elasticity` (0: only towards the punch, 1: equally both ways). The first swing goes
  /// towards start + punch, and the tween ends exactly on the starting scale. Default easing Linear.
  TweenHandle PunchScale(SceneNode& node, Vec3 punch, float duration, int vibrations = 10,
                         float elasticity = 1.0f);

  // --- UI ---------------------------------------------------------------------------------
  /// The rectangle's anchored position (x only, or both); the node follows at once.
  TweenHandle AnchorMoveX(RectTransform& rect, float to, float duration);
  TweenHandle AnchorMove(RectTransform& rect, Vec2 to, float duration);
  /// The rectangle's node local position (offset from the parent rectangle's pivot); the anchored
  /// position follows. The tween belongs to the rectangle for KillAll.
  TweenHandle LocalMove(RectTransform& rect, Vec3 to, float duration);
  /// Colour of a screen or world label; channels are clamped to [0, 1] on the way.
  TweenHandle ColorTo(Text& label, Color to, float duration);
  TweenHandle ColorTo(WorldText& label, Color to, float duration);

  // --- Control ----------------------------------------------------------------------------
  /// Kills every tween whose target is this node. Returns how many were killed.
  int KillAll(const SceneNode& node);
  /// Kills every tween of a component target (rectangle, label).
  int KillAll(const Component& target);
  /// Kills every tween of the object: on its node and on any of its components.
  int KillAll(const SceneObject& object);
  /// Running or waiting tweens (started ones included until they first update).
  size_t ActiveCount() const;

  /// Frame step 7: advances every tween by its clock's delta (scaled or unscaled seconds), writes the
  /// values, then runs the completion callbacks of the tweens that ended (see OnComplete). Never from
  /// one of those callbacks: that breaks BG_ASSERT; a build that goes on ignores the nested call.
  void Update(float scaledDeltaTime, float unscaledDeltaTime);

 private:
  TweenHandle Start(detail::TweenRecord&& tween);
  int KillWhere(const std::function<bool(const detail::TweenRecord&)>& match);

  std::shared_ptr<detail::TweenCore> m_core;
};

/// The tweens of the scene an object lives in. Throws std::logic_error for a template object (no scene).
TweenFacility& TweensOf(const SceneObject& object);
TweenFacility& TweensOf(const SceneNode& node);
TweenFacility& TweensOf(const Component& component);

}  // namespace engine

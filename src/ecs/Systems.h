// An ordered group of pipeline steps over one world.
//
// Steps are systems (System.h) and one-frame removals, kept in the order they were added.
// Init injects every system, then runs the init steps in order; so a first step that converts the
// scene in its init runs after all injection and before every later init. Run calls the run steps
// in order; an exception ends the pass, is reported through engine::ReportRuntimeError (logged
// once per distinct text) and Run returns false; the next Run starts again from the first step.
// Destroy calls the destroy steps, in the order they were added (not reversed).
#pragma once

#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/Injector.h"
#include "ecs/System.h"
#include "ecs/TypeInfo.h"
#include "ecs/World.h"

namespace ecs {

namespace detail {

/// Each time the pass reaches it: deletes T from every entity that has it.
template <class T>
class OneFrameRemoval final : public IRunSystem {
 public:
  explicit OneFrameRemoval(World& world) : m_world(world) {}
  void Run() override { m_world.DelAll<T>(); }

 private:
  World& m_world;
};

}  // namespace detail

class Systems {
 public:
  explicit Systems(World& world) : m_world(world) {}
  /// Same as Destroy().
  ~Systems();
  Systems(const Systems&) = delete;
  Systems& operator=(const Systems&) = delete;

  /// Appends a system made from `args`. Only before Init.
  template <class T, class... Args>
  requires std::derived_from<T, ISystem> && std::constructible_from<T, Args...> T& Add(Args&&... args) {
    return Add(std::make_unique<T>(std::forward<Args>(args)...));
  }

  /// Appends a system (a concrete type or a plain ISystem; its steps are found either way). Only
  /// before Init.
  template <class T>
  requires std::derived_from<T, ISystem> T& Add(std::unique_ptr<T> system) {
    if (system == nullptr) throw std::invalid_argument("ecs: null system");
    Step step;
    step.name = std::string(detail::TypeName<T>());
    T* raw = system.get();
    step.init = StepOf<IInitSystem>(raw);
    step.run = StepOf<IRunSystem>(raw);
    step.destroy = StepOf<IDestroySystem>(raw);
    step.system = std::move(system);
    Append(std::move(step));
    return *raw;
  }

  /// Registers `object` for injection under its own type (fields of that type or of a base of it
  /// receive it; the first registered fit wins). The object must outlive the group. Only before Init.
  template <class T>
  Systems& Inject(T* object) {
    using Plain = std::remove_cv_t<T>;
    if (object == nullptr) throw std::invalid_argument("ecs: null object registered for injection");
    RequireNotStarted("Inject");
    m_objects.push_back(detail::InjectedObject{detail::ObjectTypeId<Plain>(), const_cast<Plain*>(object),
                                               +[](void* p) { throw static_cast<Plain*>(p); },
                                               detail::TypeName<Plain>()});
    return *this;
  }

  /// Appends a step that deletes T from every entity each time the pass reaches it.
  template <class T>
  Systems& OneFrame() {
    Step step;
    step.name = "OneFrame<" + std::string(detail::TypeName<T>()) + ">";
    auto removal = std::make_unique<detail::OneFrameRemoval<T>>(m_world);
    step.run = removal.get();
    step.system = std::move(removal);
    Append(std::move(step));
    return *this;
  }

  /// Names the phase of the steps added from now on (a heading for listings; no effect on the pass).
  Systems& Phase(std::string_view name) {
    RequireNotStarted("Phase");
    m_phase = std::string(name);
    return *this;
  }

  /// One entry per step, in pass order: the step's type name without namespaces ("OneFrame<X>" for
  /// a removal) and the phase it was added under ("" before the first Phase call).
  struct StepInfo {
    std::string name;
    std::string phase;
  };
  std::vector<StepInfo> Steps() const;

  /// Injects every system, then runs every init step in order. Errors propagate; after a failed
  /// Init the group does not run, and Destroy runs the destroy steps of the systems up to and
  /// including the one that failed.
  void Init();
  /// One pass. Returns false (doing nothing) before Init or after Destroy, and when a step threw.
  bool Run();
  /// Runs the destroy steps once (none if Init was never called). Safe to call again.
  void Destroy();

  World& GetWorld() const { return m_world; }
  bool IsRunning() const { return m_state == State::Running; }
  int StepCount() const { return static_cast<int>(m_steps.size()); }

 private:
  enum class State { Created, Initialising, Running, Failed, Destroyed };

  struct Step {
    std::unique_ptr<ISystem> system;
    IInitSystem* init = nullptr;
    IRunSystem* run = nullptr;
    IDestroySystem* destroy = nullptr;
    std::string name;
    std::string phase;
  };

  // Known at compile time for a concrete type; a system handed over as a plain ISystem is asked.
  template <class Interface, class T>
  static Interface* StepOf(T* system) {
    if constexpr (std::is_base_of_v<Interface, T>) {
      return system;
    } else {
      return dynamic_cast<Interface*>(system);
    }
  }

  void Append(Step step);
  void RequireNotStarted(std::string_view what) const;

  World& m_world;
  std::vector<Step> m_steps;
  std::vector<detail::InjectedObject> m_objects;
  std::vector<size_t> m_runSteps;
  std::string m_phase;
  size_t m_initReached = 0;  // steps whose init was started (all of them once Init succeeded)
  State m_state = State::Created;
};

}  // namespace ecs

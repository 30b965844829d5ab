// What a pipeline step is: a system with any of an init step, a run step and a destroy step, each
// an interface of its own so that the group calls a system only for the steps it has.
//
// Injected fields are declared with ECS_FIELDS, which both declares each field (null at first) and
// lists it for injection, so a field cannot be declared and then forgotten:
//
//   struct PlayerMoveSystem : ecs::IRunSystem {
//     ECS_FIELDS((ecs::Query<PlayerMoveComponent>*) filter,
//                (ecs::World*) world,
//                (StaticData*) _staticData)
//     void Run() override;
//   };
//
// Each entry is (pointer type) name. Fields of other kinds are declared as usual and keep the values
// the constructor gave them. A system derived from another that has ECS_FIELDS and adds fields of
// its own writes InjectFields by hand and calls the base's first.
#pragma once

#include "ecs/Injector.h"

namespace ecs {

class ISystem {
 public:
  virtual ~ISystem() = default;
  /// Called once by Systems::Init for every system, before any init step runs. ECS_FIELDS writes it.
  virtual void InjectFields(Injector& injector) { (void)injector; }
};

class IInitSystem : public virtual ISystem {
 public:
  /// Runs once, in group order, after every system of the group was injected.
  virtual void Init() = 0;
};

class IRunSystem : public virtual ISystem {
 public:
  /// Runs once per pass, in group order. Throwing ends the pass.
  virtual void Run() = 0;
};

class IDestroySystem : public virtual ISystem {
 public:
  /// Runs once when the group is destroyed, in group order.
  virtual void Destroy() = 0;
};

}  // namespace ecs

#define ECS_DETAIL_STRIP(...) __VA_ARGS__
#define ECS_DETAIL_EAT(...)
#define ECS_DETAIL_STR(x) ECS_DETAIL_STR2(x)
#define ECS_DETAIL_STR2(x) #x
#define ECS_DETAIL_DECLARE(field) ECS_DETAIL_STRIP field = {};
#define ECS_DETAIL_INJECT(field) \
  ecsInjector.Field(ECS_DETAIL_EAT field, ECS_DETAIL_STR(ECS_DETAIL_EAT field));

#define ECS_DETAIL_FE_1(m, x) m(x)
#define ECS_DETAIL_FE_2(m, x, ...) m(x) ECS_DETAIL_FE_1(m, __VA_ARGS__)
#define ECS_DETAIL_FE_3(m, x, ...) m(x) ECS_DETAIL_FE_2(m, __VA_ARGS__)
#define ECS_DETAIL_FE_4(m, x, ...) m(x) ECS_DETAIL_FE_3(m, __VA_ARGS__)
#define ECS_DETAIL_FE_5(m, x, ...) m(x) ECS_DETAIL_FE_4(m, __VA_ARGS__)
#define ECS_DETAIL_FE_6(m, x, ...) m(x) ECS_DETAIL_FE_5(m, __VA_ARGS__)
#define ECS_DETAIL_FE_7(m, x, ...) m(x) ECS_DETAIL_FE_6(m, __VA_ARGS__)
#define ECS_DETAIL_FE_8(m, x, ...) m(x) ECS_DETAIL_FE_7(m, __VA_ARGS__)
#define ECS_DETAIL_FE_9(m, x, ...) m(x) ECS_DETAIL_FE_8(m, __VA_ARGS__)
#define ECS_DETAIL_FE_10(m, x, ...) m(x) ECS_DETAIL_FE_9(m, __VA_ARGS__)
#define ECS_DETAIL_FE_11(m, x, ...) m(x) ECS_DETAIL_FE_10(m, __VA_ARGS__)
#define ECS_DETAIL_FE_12(m, x, ...) m(x) ECS_DETAIL_FE_11(m, __VA_ARGS__)
#define ECS_DETAIL_FE_13(m, x, ...) m(x) ECS_DETAIL_FE_12(m, __VA_ARGS__)
#define ECS_DETAIL_FE_14(m, x, ...) m(x) ECS_DETAIL_FE_13(m, __VA_ARGS__)
#define ECS_DETAIL_FE_15(m, x, ...) m(x) ECS_DETAIL_FE_14(m, __VA_ARGS__)
#define ECS_DETAIL_FE_16(m, x, ...) m(x) ECS_DETAIL_FE_15(m, __VA_ARGS__)
#define ECS_DETAIL_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, NAME, ...) NAME
#define ECS_DETAIL_FOR_EACH(m, ...)                                                                       \
  ECS_DETAIL_PICK(__VA_ARGS__, ECS_DETAIL_FE_16, ECS_DETAIL_FE_15, ECS_DETAIL_FE_14, ECS_DETAIL_FE_13,    \
                  ECS_DETAIL_FE_12, ECS_DETAIL_FE_11, ECS_DETAIL_FE_10, ECS_DETAIL_FE_9, ECS_DETAIL_FE_8, \
                  ECS_DETAIL_FE_7, ECS_DETAIL_FE_6, ECS_DETAIL_FE_5, ECS_DETAIL_FE_4, ECS_DETAIL_FE_3,    \
                  ECS_DETAIL_FE_2, ECS_DETAIL_FE_1, unused)                                               \
  (m, __VA_ARGS__)

/// Declares the injected fields of a system (up to 16), each written `(PointerType) name`, and the
/// InjectFields override that fills them.
#define ECS_FIELDS(...)                                      \
  ECS_DETAIL_FOR_EACH(ECS_DETAIL_DECLARE, __VA_ARGS__)       \
  void InjectFields(::ecs::Injector& ecsInjector) override { \
    ECS_DETAIL_FOR_EACH(ECS_DETAIL_INJECT, __VA_ARGS__)      \
  }

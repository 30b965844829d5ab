// Generational handles: the engine's only way to keep a reference to an object, node or component
// across frames. Every handled thing takes a slot in one process-wide table when it is made and gives
// it back when it is removed (end of the frame it was destroyed in); the slot's generation then moves
// on, so every Ref to it reads as none from that moment. Single-threaded, like the rest of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

/// Base of everything a Ref<T> can point at. Not copyable: a slot belongs to one instance.
class Handled {
 public:
  Handled();
  virtual ~Handled();
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  uint32_t HandleIndex() const { return m_index; }
  uint32_t HandleGeneration() const { return m_generation; }

  /// The live instance in a slot, or null when the generation no longer matches.
  static Handled* Resolve(uint32_t index, uint32_t generation);
  /// Slots in use (tests check that nothing leaks).
  static size_t LiveCount();

 private:
  uint32_t m_index = 0;
  uint32_t m_generation = 0;
};

/// A weak, generational reference. The all-zero Ref is none. Reading it after its target was removed
/// yields null; it never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT(google-explicit-constructor): a pointer converts to a reference
    if (target != nullptr) {
      const Handled* h = target;
      m_index = h->HandleIndex();
      m_generation = h->HandleGeneration();
    }
  }
  template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const {
      if (m_index == 0) return nullptr;
      return static_cast<T*>(Handled::Resolve(m_index, m_generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// Whether the Ref was ever set (true even after its target was removed).
    bool IsSet() const { return m_index != 0; }
    bool operator==(const Ref& o) const { return m_index == o.m_index && m_generation == o.m_generation; }
    bool operator==(const T* p) const { return Get() == p; }

    uint32_t Index() const { return m_index; }
    uint32_t Generation() const { return m_generation; }

   private:
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

}  // namespace engine

// A memory store that remembers which keys reached it together: one group per SetInt made outside an
// Update, one per outermost Update. Tests install it to see that writes which belong together (a
// purchase's money and level) go through one Update.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/store/ProgressStore.h"

namespace testsupport {

class WatchedStore final : public engine::ProgressStore {
 public:
  using Group = std::set<std::string>;

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
    return m_values->GetInt(key, defaultValue);
  }
  void SetInt(std::string_view key, int32_t value) override {
    m_values->SetInt(key, value);
    m_open.emplace(key);
    if (m_depth == 0) Close();
  }
  bool HasKey(std::string_view key) const override { return m_values->HasKey(key); }
  std::vector<std::pair<std::string, int32_t>> All() const override { return m_values->All(); }

  /// Every group so far, oldest first; a group with a key of `keys` holds all of them.
  const std::vector<Group>& Groups() const { return m_groups; }
  /// The groups that hold any of `keys`.
  std::vector<Group> GroupsWithAny(const Group& keys) const {
    std::vector<Group> found;
    for (const Group& group : m_groups) {
      for (const std::string& key : keys) {
        if (group.count(key) > 0) {
          found.push_back(group);
          break;
        }
      }
    }
    return found;
  }

 protected:
  void BeginUpdate() override { ++m_depth; }
  void EndUpdate() override {
    if (--m_depth == 0) Close();
  }

 private:
  void Close() {
    if (!m_open.empty()) m_groups.push_back(std::move(m_open));
    m_open.clear();
  }

  std::unique_ptr<engine::ProgressStore> m_values = engine::MakeMemoryStore();
  Group m_open;
  std::vector<Group> m_groups;
  int m_depth = 0;
};

}  // namespace testsupport

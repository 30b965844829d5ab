// Write-through cache shared by the backends; see the header for the retry rule.
#include "engine/store/CachedProgressStore.h"

#include "engine/core/Log.h"

namespace engine {

CachedProgressStore::CachedProgressStore(std::string description) : m_description(std::move(description)) {}

int32_t CachedProgressStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? defaultValue : it->second;
}

bool CachedProgressStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

std::vector<std::pair<std::string, int32_t>> CachedProgressStore::All() const {
  return {m_values.begin(), m_values.end()};
}

// Leaves m_pending alone, so loaded values are not written back; a repeated key keeps the later
// value.
void CachedProgressStore::Load(std::string key, int32_t value) {
  m_values.insert_or_assign(std::move(key), value);
}

// Setting 5 over a stored 5 returns early; over a 5 whose write failed, it goes on and retries.
void CachedProgressStore::SetInt(std::string_view key, int32_t value) {
  auto it = m_values.find(key);
  if (it != m_values.end()) {
    // An unchanged value that is already stored needs no disk write.
    if (it->second == value && m_pending.find(key) == m_pending.end()) return;
    it->second = value;
  } else {
    m_values.emplace(std::string(key), value);
  }
  if (m_pending.find(key) == m_pending.end()) m_pending.emplace(key);
  if (m_updateDepth == 0) WriteThrough();
}

void CachedProgressStore::EndUpdate() {
  // With two nested updates, the inner end takes the depth from 2 to 1 and writes nothing; the
  // outer one reaches 0 and sends the batch.
  if (m_updateDepth > 0 && --m_updateDepth == 0 && !m_pending.empty()) WriteThrough();
}

void CachedProgressStore::Flush() {
  // Writing during an open Update would split its batch, so pending keys wait for EndUpdate.
  if (!m_pending.empty() && m_updateDepth == 0) WriteThrough();
}

void CachedProgressStore::WriteThrough() {
  // The entries view strings owned by m_pending, so it must stay unchanged until Persist returns.
  // The lookup cannot miss: SetInt caches a value before marking its key.
  Entries entries;
  entries.reserve(m_pending.size());
  for (const std::string& pending : m_pending)
    entries.emplace_back(pending, m_values.find(pending)->second);

  std::string error;
  if (Persist(entries, error)) {
    m_pending.clear();
    if (m_failing) {
      m_failing = false;
      LogInfo(m_description + ": saving works again");
    }
    return;
  }
  // Only the first failure in a run logs; a later success clears the flag.
  if (!m_failing) {
    m_failing = true;
    LogError(m_description + ": cannot save (" + error + "); changes are kept for this session and retried");
  }
}

// Ignores m_updateDepth and drops the error text.
void CachedProgressStore::PersistPendingQuietly() {
  if (m_pending.empty()) return;
  Entries entries;
  for (const std::string& pending : m_pending)
    entries.emplace_back(pending, m_values.find(pending)->second);
  std::string error;
  if (Persist(entries, error)) m_pending.clear();
}

}  // namespace engine

// Behaviour every backend shares, the process-wide slot and the default file location.
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "engine/store/ProgressStore.h"
#include "engine/store/StoreTestSupport.h"

namespace {

using engine::ProgressStore;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// One way of building a store. The factory receives the test's scratch folder, which the memory
// backend ignores.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<ProgressStore>(const storetest::TempDir&)> make;
};

// Each test instance gets its own folder and log capture. Stores are locals of the test body, so
// they close before the folder is deleted.
class ProgressStoreContractTest : public testing::TestWithParam<Backend> {
 protected:
  storetest::TempDir m_dir;
  storetest::LogCapture m_log;
};

TEST_P(ProgressStoreContractTest, AbsentKeysReadTheirDefault) {
  auto store = GetParam().make(m_dir);
  // The extreme and negative defaults must come back unchanged, so a backend cannot reserve one of
  // them to mean "missing".
  for (int32_t defaultValue : {0, 1, -5, INT32_MIN})
    EXPECT_EQ(store->GetInt("CurrentWave", defaultValue), defaultValue);
  EXPECT_FALSE(store->HasKey("CurrentWave"));
  EXPECT_TRUE(store->All().empty());
  // Reading never creates the key.
  EXPECT_FALSE(store->HasKey("CurrentWave"));
}

TEST_P(ProgressStoreContractTest, WrittenValuesReadBackSortedByKey) {
  auto store = GetParam().make(m_dir);
  const Entries writes = {
      {"CurrentMoney", 250}, {"CurrentWave", 2}, {"UpgradeValueId_7", 3}, {"", 9},
      {"Ключ", -1},          {"max", INT32_MAX}, {"min", INT32_MIN},      {"CurrentWave", 4},  // overwrite
      {"IsShadow", 1},       {"IsShadow", 0},
  };
  // The map works as the model: a later write replaces an earlier one, so CurrentWave ends at 4
  // and IsShadow at 0. Its keys are ordered by unsigned bytes, which puts the Cyrillic key after
  // the ASCII ones, and All() must match that order.
  std::map<std::string, int32_t> expected;
  for (const auto& [key, value] : writes) {
    store->SetInt(key, value);
    expected[key] = value;
  }
  for (const auto& [key, value] : expected) {
    EXPECT_TRUE(store->HasKey(key)) << key;
    // 12345 is not among the written values, so falling back to the default cannot pass for a
    // successful read.
    EXPECT_EQ(store->GetInt(key, 12345), value) << key;
  }
  EXPECT_EQ(store->All(), Entries(expected.begin(), expected.end()));
  // A prefix of a stored key is a different key.
  EXPECT_FALSE(store->HasKey("UpgradeValueId_"));
  EXPECT_EQ(store->GetInt("Current", -3), -3);
  EXPECT_TRUE(m_log.Lines(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Backends, ProgressStoreContractTest,
    testing::Values(Backend{"Memory", [](const storetest::TempDir&) { return engine::MakeMemoryStore(); }},
                    Backend{"Sqlite",
                            [](const storetest::TempDir& dir) {
                              return engine::MakeSqliteStore(dir.File("progress.db"));
                            }}),
    [](const testing::TestParamInfo<Backend>& p) { return std::string(p.param.name); });

TEST(ProgressStoreSlotTest, InstalledStoreServesTheGameAndNullRestoresMemory) {
  // The slot is process-wide, so the test first replaces whatever store was there with an empty
  // memory store.
  engine::SetStore(nullptr);
  engine::Store().SetInt("CurrentMoney", 10);
  EXPECT_EQ(engine::Store().GetInt("CurrentMoney", 0), 10);

  auto installed = engine::MakeMemoryStore();
  installed->SetInt("CurrentMoney", 77);
  // SetStore takes ownership, so the address is noted beforehand; it is valid until the next
  // SetStore.
  ProgressStore* raw = installed.get();
  engine::SetStore(std::move(installed));
  EXPECT_EQ(&engine::Store(), raw);
  EXPECT_EQ(engine::Store().GetInt("CurrentMoney", 0), 77);

  engine::SetStore(nullptr);
  // Neither 77 nor the earlier 10 is visible: null brings in a new memory store, not the previous
  // one.
  EXPECT_FALSE(engine::Store().HasKey("CurrentMoney"));
}

// Sets or clears an environment variable for the lifetime of the object.
class EnvOverride {
 public:
  // The old value is copied because setenv may invalidate the pointer from getenv. The name is
  // kept as a bare pointer and must outlive the object, as the string literals used here do.
  EnvOverride(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvOverride() {
    // An absent old value means the variable was unset, which is restored as unset rather than as
    // an empty string.
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(DefaultStorePathTest, FollowsXdgDataHomeElseHomeAndCreatesTheFolder) {
  storetest::TempDir dir;
  const std::string home = dir.File("home");
  const std::string xdg = dir.File("xdg");
  struct Case {
    std::optional<std::string> xdgDataHome;
    std::string expected;
  };
  const Case cases[] = {
      {xdg, xdg + "/brickguard/progress.db"},
      {std::nullopt, home + "/.local/share/brickguard/progress.db"},
      {"", home + "/.local/share/brickguard/progress.db"},
      {"relative/data", home + "/.local/share/brickguard/progress.db"},  // only absolute paths count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdgDataHome.value_or("<unset>"));
    // Both trees are removed for each case, so the directory check below proves that this call
    // created the folder, not an earlier one.
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(xdg);
    // The overrides end with each loop pass, putting the real environment back before the next
    // case sets its own.
    EnvOverride homeOverride("HOME", home);
    EnvOverride xdgOverride("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(engine::DefaultStorePath(), c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.expected).parent_path()));
  }
}

}  // namespace

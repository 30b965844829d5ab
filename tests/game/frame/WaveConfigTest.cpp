/*
 * Checks which wave setting applies to the stored wave number, and how the JSON tables are loaded,
 * defaulted and refused. The lookup tests build tables in memory with WaveWithStarts and put the
 * wave into the store, where WaveComponent reads it. The loading tests pass inline text through
 * LoadRecord, and the last test reads the shipped assets. A refused table surfaces as a LoadError
 * whose message names the place of the offending entry.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/config/MainConfigWave.h"
#include "game/frame/config/StaticData.h"
#include "game/frame/config/WeaponValueConfig.h"
#include "support/GameTest.h"

using namespace Client;

namespace {

// Runs the loader for T on inline JSON. Nothing is caught here, so a LoadError reaches the caller,
// and ctx.file supplies the "test.json" that some expected messages start with.
template <class T>
T LoadRecord(const char* text) {
  T record;
  engine::LoadContext ctx;
  ctx.file = "test.json";
  engine::FieldTraits<T>::Load(record, engine::Json::parse(text), ctx);
  return record;
}

// Settings starting at the given waves; setting i holds i + 1 enemies so the size names the setting.
WaveComponent WaveWithStarts(const std::vector<float>& starts) {
  auto config = std::make_shared<MainConfigWave>();
  for (size_t i = 0; i < starts.size(); ++i) {
    WaveSetting s;
    s.StartWaveIndex = starts[i];
    // The counts are added up over the entries, so GetMaxEnemy reveals the chosen setting: setting
    // 2 holds 1 Base and 2 Big, which makes 3.
    s.EnemyTypes = {EnemyConfig{EnemyTypes::Base, 1}, EnemyConfig{EnemyTypes::Big, static_cast<int>(i)}};
    config->Settings.push_back(s);
  }
  WaveComponent wave;
  wave.SetConfigWave(engine::AssetRef<MainConfigWave>(config, "test"));
  return wave;
}

class WaveConfigTest : public testsupport::GameTest {
 protected:
};

TEST_F(WaveConfigTest, SettingInForceFollowsTheStoredWave) {
  struct Case {
    std::vector<float> starts;
    int wave;
    int expected;
  };
  // The expected value is an index into starts. For wave 19 in {1, 10, 20}, the successor 10 is
  // not above 19, so the walk moves to setting 1; the next one, 20, is above it, so the walk stays
  // there. In {1, 10, 5}, wave 7 never gets as far as the 5.
  const Case cases[] = {
      // A single setting serves every wave, whatever its start.
      {{5}, 1, 0},
      {{5}, 4, 0},
      {{5}, 100, 0},
      // Starts 1, 10, 20: waves 1-9, 10-19, 20 onward.
      {{1, 10, 20}, 1, 0},
      {{1, 10, 20}, 9, 0},
      {{1, 10, 20}, 10, 1},
      {{1, 10, 20}, 19, 1},
      {{1, 10, 20}, 20, 2},
      {{1, 10, 20}, 57, 2},
      // Starts 1, 5, 12: waves 1-4, 5-11, 12 onward; with 7 first instead the same, since the first
      // setting's own start is never consulted (a wave below every start takes setting 0).
      {{1, 5, 12}, 4, 0},
      {{1, 5, 12}, 5, 1},
      {{1, 5, 12}, 11, 1},
      {{1, 5, 12}, 12, 2},
      {{7, 5, 12}, 4, 0},
      {{7, 5, 12}, 5, 1},
      {{7, 5, 12}, 11, 1},
      {{7, 5, 12}, 12, 2},
      // Out of order: the walk stops at the first successor that starts above the wave.
      {{1, 10, 5}, 7, 0},
  };
  for (const Case& c : cases) {
    engine::Store().SetInt("CurrentWave", c.wave);
    const WaveComponent wave = WaveWithStarts(c.starts);
    SCOPED_TRACE("wave " + std::to_string(c.wave) + ", first start " + std::to_string(c.starts[0]));
    EXPECT_EQ(wave.GetCurrentConfigID(engine::Store()), c.expected);
    EXPECT_EQ(wave.GetMaxEnemy(engine::Store()), c.expected + 1);
  }
}

TEST_F(WaveConfigTest, EmptyOrMissingTableIsAnErrorNotACrash) {
  // Index 0 comes back even for an empty table, so the index alone does not prove that a setting
  // exists. The error appears once the setting itself is needed, or when no table was ever
  // assigned.
  const WaveComponent empty = WaveWithStarts({});
  EXPECT_EQ(empty.GetCurrentConfigID(engine::Store()), 0);
  EXPECT_THROW(empty.GetMaxEnemy(engine::Store()), std::runtime_error);
  EXPECT_THROW(WaveComponent().GetConfigWave(), std::runtime_error);
}

TEST_F(WaveConfigTest, UnauthoredFieldsTakeTheirDefaults) {
  const WaveSetting s = LoadRecord<WaveSetting>(R"({"EnemyTypes": [{"Count": 3}], "SpawnSides": ["Left"]})");
  EXPECT_EQ(s.StartWaveIndex, 0.0f);
  EXPECT_EQ(s.MultipleMoveSpeedEnemy, 0.0f);
  EXPECT_EQ(s.MultipleAttackSpeedEnemy, 0.0f);
  EXPECT_EQ(s.MultipleAttackPowerEnemy, 0.0f);
  EXPECT_EQ(s.MultipleHealthEnemy, 1.0f);  // health scales by 1 unless authored
  EXPECT_EQ(s.SpawnInterval, 0.0f);
  ASSERT_EQ(s.EnemyTypes.size(), 1u);
  EXPECT_EQ(s.EnemyTypes[0].Type, EnemyTypes::Base);
  EXPECT_EQ(s.SpawnSides, std::vector<SpawnSides>{SpawnSides::Left});
  // Empty lists are fine in a setting built in code, and WaveWithStarts relies on that by leaving
  // SpawnSides empty. They are refused when a table is loaded.
  EXPECT_TRUE(WaveSetting().EnemyTypes.empty());
  EXPECT_TRUE(WaveSetting().SpawnSides.empty());
}

TEST_F(WaveConfigTest, BrokenTablesAreRefusedWithTheirPlace) {
  struct Case {
    const char* what;
    const char* json;
    bool weapon;  // a WeaponValueConfig rather than a MainConfigWave
    const char* message;
  };
  const char* ok = R"({"EnemyTypes": [{"Type": "Small", "Count": 1}], "SpawnSides": ["Top"]})";
  const std::string noSettings = R"({"Settings": []})";
  const std::string noSide = R"({"Settings": [{"EnemyTypes": [{"Count": 2}], "SpawnSides": []}]})";
  // A good setting comes first, so the message has to name index 1. A count of 0 is not negative,
  // yet it leaves the setting without an enemy.
  const std::string noEnemy =
      std::string(R"({"Settings": [)") + ok + R"(, {"EnemyTypes": [{"Count": 0}], "SpawnSides": ["Top"]}]})";
  // The counts add up to 2, so a check of the total alone would accept this table; the entry at
  // index 1 has to be refused by itself.
  const std::string negative =
      R"({"Settings": [{"EnemyTypes": [{"Count": 3}, {"Count": -1}], "SpawnSides": [1]}]})";
  // The cases hold pointers into the strings above, which must therefore outlive the loop.
  const Case cases[] = {
      {"no settings", noSettings.c_str(), false,
       "test.json: /Settings: Settings must hold at least one wave setting"},
      {"absent settings", "{}", false, "test.json: /Settings: Settings must hold at least one wave setting"},
      {"no side", noSide.c_str(), false,
       "/Settings/0/SpawnSides: a wave setting needs at least one spawn side"},
      {"no enemy", noEnemy.c_str(), false, "/Settings/1/EnemyTypes: a wave setting needs at least one enemy"},
      {"negative count", negative.c_str(), false,
       "/Settings/0/EnemyTypes/1/Count: an enemy count may not be negative"},
      {"no steps", R"({"WeaponSettings": []})", true,
       "test.json: /WeaponSettings: WeaponSettings must hold at least"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.weapon) {
        LoadRecord<WeaponValueConfig>(c.json);
      } else {
        LoadRecord<MainConfigWave>(c.json);
      }
      // Reached only when loading did not throw. The failure is recorded without leaving the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The setting used as the good neighbour above loads by itself, so the refusal there comes from
  // the broken entry.
  EXPECT_EQ(
      LoadRecord<MainConfigWave>((std::string(R"({"Settings": [)") + ok + "]}").c_str()).Settings.size(), 1u);
}

TEST_F(WaveConfigTest, ShippedConfigurationLoads) {
  auto& assets = engine::Assets::Instance();
  const auto data = assets.Get<StaticData>("config/StaticData");
  ASSERT_TRUE(data->WeaponValueConfig);
  // Compares addresses: the reference inside StaticData and a direct request by path must lead to
  // the same object.
  EXPECT_EQ(data->WeaponValueConfig.Get(), assets.Get<WeaponValueConfig>("config/WeaponValueConfig").get());
  EXPECT_GE(data->WeaponValueConfig->WeaponSettings.size(), 10u);

  const auto waves = assets.Get<MainConfigWave>("config/MainConfigWave");
  ASSERT_FALSE(waves->Settings.empty());
  EXPECT_EQ(waves->Settings.front().StartWaveIndex, 1.0f);
  // The starts must rise strictly because the lookup stops at the first successor above the wave,
  // so a setting out of order could be passed over.
  for (size_t i = 1; i < waves->Settings.size(); ++i)
    EXPECT_GT(waves->Settings[i].StartWaveIndex, waves->Settings[i - 1].StartWaveIndex) << "setting " << i;
}

}  // namespace

/*
 * Loads scenes from JSON text and checks both the objects that come out and the errors that bad
 * documents raise. The fixture points the shared Assets instance at the test data folder, where
 * templates such as TestEnemy are found, and empties the journal in which the recorder scripts
 * note their callbacks. Good documents are checked through the loaded scene and that journal; bad
 * ones through the LoadError text, which starts with the document's name and a JSON pointer to the
 * fault. The last test goes through LoadSceneFile to cover failures that come before there is any
 * document to walk.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "support/TestScripts.h"

using namespace engine;
using testsupport::Journal;
using testsupport::RecorderScript;

namespace {

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    Assets::Instance().Clear();
    // Read before SetRoot replaces it; TearDown puts it back, because the Assets instance outlives
    // the test and is shared with others in the process.
    m_oldRoot = Assets::Instance().Root();
    Assets::Instance().SetRoot(BRICKGUARD_TEST_DATA_DIR);
  }
  void TearDown() override {
    Assets::Instance().Clear();
    Assets::Instance().SetRoot(m_oldRoot);
  }
  std::string m_oldRoot;
};

// One document covers the ways to name a target: by id ("b"), by path ("Holder/B") and by template
// ("@TestEnemy"). A names B before B appears in the document, so references can only be resolved
// once the later objects exist.
TEST_F(SceneLoaderTest, LoadsObjectsFieldsReferencesAndTemplates) {
  const Json doc = Json::parse(R"({
    "name": "t",
    "objects": [
      {"name": "A", "id": "a", "tag": "Player", "position": [1, 2, 3], "euler": [0, 90, 0],
       "components": [{"type": "RecorderScript", "label": "A", "other": "b", "peer": "Holder/B",
                       "nodes": ["a", "b"], "count": 4}]},
      {"name": "Holder", "active": false, "children": [
        {"name": "B", "id": "b", "components": [{"type": "RecorderScript", "label": "B", "other": "@TestEnemy"}]}]},
      {"name": "Spawned", "template": "TestEnemy", "position": [5, 0, 0]}
    ]})");
  auto scene = LoadSceneJson(doc, "t.json");
  SceneObject* a = scene->Find("A");
  ASSERT_NE(a, nullptr);
  auto* ra = a->GetComponent<RecorderScript>();
  EXPECT_EQ(a->Tag(), "Player");
  EXPECT_FLOAT_EQ(a->Node().Position().z, 3.0f);
  EXPECT_EQ(ra->count, 4);
  SceneObject* b = scene->Find("Holder/B");
  EXPECT_EQ(ra->other.Get(), b);
  // The same kind of string gives a different result by field: other yields the object, peer the
  // component on it, and nodes the object's node.
  EXPECT_EQ(ra->peer.Get(), b->GetComponent<RecorderScript>());
  ASSERT_EQ(ra->nodes.size(), 2u);
  EXPECT_EQ(ra->nodes[1].Get(), &b->Node());
  // A template reference points at the template's root, which belongs to no scene.
  SceneObject* tmpl = b->GetComponent<RecorderScript>()->other.Get();
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->Name(), "TestEnemy");
  EXPECT_EQ(tmpl->GetScene(), nullptr);
  // A template instance in the scene has its references remapped into the copy.
  SceneObject* spawned = scene->Find("Spawned");
  ASSERT_NE(spawned, nullptr);
  // The scene entry gives no tag, so this one comes from the template.
  EXPECT_EQ(spawned->Tag(), "Enemy");
  // Compared with the copy's own first child: a reference still aimed at the template's child
  // would fail here.
  EXPECT_EQ(spawned->GetComponent<RecorderScript>()->other.Get(), &spawned->Node().Child(0)->Object());
  // Inactive objects were created but not enabled; template objects never run.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "B:OnEnable"), 0);
  // B is inactive only through its parent Holder, and still gets OnCreate.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "B:OnCreate"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "E:OnCreate"), 1);  // only the instance
}

struct BadCase {
  const char* name;
  const char* json;
  // The whole pointer may be left out, as in "fraction for int", where only the reason is matched.
  const char* expected;  // substring of the message
};

class SceneLoaderErrors : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneLoaderErrors, NamesFilePointerAndWhatWasExpected) {
  const BadCase& c = GetParam();
  // Parsed outside the try, so each case must be well-formed JSON and only the loader's own checks
  // are tested.
  const Json doc = Json::parse(c.json);
  Journal().clear();
  try {
    auto scene = LoadSceneJson(doc, "bad.json");
    // FAIL returns from the test, so the journal check below is reached only after a LoadError.
    FAIL() << "loaded: " << c.name;
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(std::string(e.what()).rfind("bad.json: ", 0), 0u) << e.what();
  }
  // Nothing half-loaded ran.
  EXPECT_TRUE(Journal().empty());
}

// The numeric cases sit just past what the target type holds. 1e39 and -4e38 fit a double but
// exceed the float limit of about 3.4e38, on either side of zero. 4294967297 is 2^32 + 1, which
// would become 1 if cut to 32 bits. For a duplicate id the pointer names the second object, not
// the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderErrors,
    ::testing::Values(
        BadCase{"no objects", R"({"name": "x"})", "/: expected \"objects\""},
        BadCase{"unknown type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type: unknown component type \"Nope\""},
        BadCase{"unknown field",
                R"({"objects": [{"components": [{"type": "RecorderScript", "colour": 1}]}]})",
                "/objects/0/components/0/colour: unknown field \"colour\" of RecorderScript"},
        BadCase{"wrong kind", R"({"objects": [{"components": [{"type": "RecorderScript", "count": "4"}]}]})",
                "/objects/0/components/0/count: expected an integer"},
        BadCase{"fraction for int",
                R"({"objects": [{"components": [{"type": "RecorderScript", "count": 1.5}]}]})",
                "expected an integer"},
        BadCase{
            "dangling reference",
            R"({"objects": [{"components": [{"type": "RecorderScript", "label": "A", "other": "ghost"}]}]})",
            "/objects/0/components/0/other: reference \"ghost\" resolves to nothing"},
        BadCase{
            "missing component on target",
            R"({"objects": [{"id": "p", "components": [{"type": "RecorderScript", "peer": "q"}]}, {"id": "q"}]})",
            "/objects/0/components/0/peer: \"q\" has no RecorderScript"},
        BadCase{"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
                "/objects/1/id: duplicate id \"a\""},
        BadCase{"missing template", R"({"objects": [{"template": "Ghost"}]})",
                "templates/Ghost.json: /: cannot read"},
        BadCase{"bad vector", R"({"objects": [{"position": [1, 2]}]})",
                "/objects/0/position: expected an array of 3 numbers"},
        BadCase{"unknown object key", R"({"objects": [{"nmae": "A"}]})", "/objects/0/nmae: unknown key"},
        // Sibling indices too large for an int must find nothing rather than overflow.
        BadCase{
            "huge path index",
            R"({"objects": [{"name": "A", "components": [{"type": "RecorderScript", "other": "A[99999999999]"}]}]})",
            "/objects/0/components/0/other: reference \"A[99999999999]\" resolves to nothing"},
        // Above the signed 64-bit range the parser keeps an unsigned value: refused, not wrapped to -1.
        BadCase{
            "unsigned beyond int",
            R"({"objects": [{"components": [{"type": "RecorderScript", "count": 18446744073709551615}]}]})",
            "/objects/0/components/0/count: integer out of range"},
        BadCase{"float overflow", R"({"objects": [{"position": [0, 1e39, 0]}]})",
                "/objects/0/position/1: number out of range"},
        BadCase{"float field overflow",
                R"({"objects": [{"components": [{"type": "SphereCollider", "radius": -4e38}]}]})",
                "/objects/0/components/0/radius: number out of range"},
        BadCase{"enum beyond int",
                R"({"objects": [{"components": [{"type": "Image", "fillMethod": 4294967297}]}]})",
                "/objects/0/components/0/fillMethod: integer out of range for an enumeration"}),
    [](const ::testing::TestParamInfo<BadCase>& p) {
      // Test names may hold only letters, digits and underscores, so "no objects" becomes
      // no_objects. Case names must stay distinct after this change, since duplicate test names
      // are rejected.
      std::string n = p.param.name;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // hold.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Each level of children recurses: a document nested thousands deep is refused at the cap, before it
// could exhaust the stack.
TEST_F(SceneLoaderTest, NestingOfChildrenIsCapped) {
  // Builds a single chain of the given depth, counting the leaf: nested(3) is N, N, Leaf. Both
  // loops run levels - 1 times, so every opened children array is closed again; the last "]}"
  // closes the objects array and the document.
  auto nested = [](int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 1; i < levels; ++i)
      s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 1; i < levels; ++i)
      s += "]}";
    return Json::parse(s + "]}");
  };
  // Exactly at the cap, so it must load: 63 objects named N and then Leaf. The path starts with
  // one N and the loop adds 62 more.
  auto scene = LoadSceneJson(nested(64), "ok.json");
  std::string path = "N";
  for (int i = 2; i < 64; ++i)
    path += "/N";
  EXPECT_NE(scene->Find(path + "/Leaf"), nullptr);

  // 65 is the first depth refused. 20000 must give the same message, which shows that the loader
  // stops on the way down instead of measuring the full depth.
  for (int levels : {65, 20000}) {
    try {
      LoadSceneJson(nested(levels), "deep.json");
      FAIL() << levels << " levels loaded";
    } catch (const LoadError& e) {
      std::string pointer = "/objects/0";
      // Adds 64 steps to the top object, which gives the pointer of the 65th level, the first one
      // over the cap.
      for (int i = 1; i < 65; ++i)
        pointer += "/children/0";
      EXPECT_EQ(std::string(e.what()),
                "deep.json: " + pointer + ": objects nested deeper than 64 levels of children");
    }
  }
}

TEST_F(SceneLoaderTest, MissingAndMalformedFiles) {
  EXPECT_THROW(LoadSceneFile("/nonexistent/x.scene.json"), LoadError);
  const std::string path = testing::TempDir() + "/broken.json";
  FILE* f = fopen(path.c_str(), "w");
  // The array and the object are left open, so the file can be read but not parsed.
  fputs("{\"objects\": [", f);
  fclose(f);
  try {
    // A parse failure must also arrive as LoadError; the JSON library's own exception would pass
    // this catch and fail the test.
    LoadSceneFile(path);
    FAIL();
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos);
  }
}

}  // namespace

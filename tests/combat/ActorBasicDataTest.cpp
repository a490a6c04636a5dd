/*
 * Checks how unit kinds are built from data and how their attack value is computed. Good data
 * comes either from the shipped catalog or from a short JSON text parsed in place, and each entry
 * becomes one kind keyed by its name. Bad data goes through one parameterized test, where parsing
 * and reading share a try block and the DataError must name both the parsed file and the JSON path
 * of the faulty value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

TEST(ActorBasicDataTest, AttackMultipliedRoundsUpInSinglePrecision) {
    // The same kind is reused through its setters: 5 x 1.5 is 7.5 and rounds up to 8, while 5 x
    // 1.0 stays 5 because a whole product must not be raised.
    ActorBasicData kind("k", 10, 5, 1.0f);
    EXPECT_EQ(kind.AttackMultiplied(), 5);
    kind.SetAttackMultiplier(1.5f);
    EXPECT_EQ(kind.AttackMultiplied(), 8);
    kind.SetAttack(10);
    kind.SetAttackMultiplier(1.1f);
    // The float 1.1f is slightly above 1.1, so a product taken in double would land just over 11
    // and round up to 12. Single precision gives exactly 11.
    EXPECT_EQ(kind.AttackMultiplied(), 11);
}

TEST(ActorBasicDataTest, ShippedFileLoadsEveryKindWithItsSounds) {
    auto kinds = ReadCatalogFile<ActorBasicData>(AssetLoader::DefaultRoot(), "actor_basic_data.json");
    ASSERT_GE(kinds.size(), 2u);
    auto minion = std::find_if(kinds.begin(), kinds.end(), [](auto& k) { return k->Name() == "enemy_minion"; });
    ASSERT_NE(minion, kinds.end());
    EXPECT_GT((*minion)->Hp(), 0);
    EXPECT_EQ((*minion)->HitSoundName(), "hit");
    EXPECT_EQ((*minion)->AttackMultiplier(), 1.0f);
}

TEST(ActorBasicDataTest, SoundsAreOptional) {
    auto file = DataFile::Parse(R"({"actorBasicData": {"rock": {"Hp": 0, "Attack": 0, "MoveSpeed": 0}}})", "k.json");
    auto kinds = ReadCatalogRoot<ActorBasicData>(file.Root(), "actor_basic_data.json");
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0]->Key(), "rock");
    // A kind with no sound fields has a null sound and an empty sound name, so code that plays
    // sounds has to expect both.
    EXPECT_EQ(kinds[0]->HitSound(), nullptr);
    EXPECT_TRUE(kinds[0]->DieSoundName().empty());
}

struct BrokenCase {
    std::string name;
    std::string text;
    // JSON path expected in the error, starting at the root "$" and ending at the faulty field, or
    // at the catalog object itself when that has the wrong shape.
    std::string where;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenKindFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenKindFile, ErrorNamesFileAndPath) {
    LoadContext refs;
    // Sound names resolve to null here, which makes the name "boom" in the DanglingSound case a
    // broken reference.
    refs.Provide<AudioObject>([](const std::string&) { return std::shared_ptr<AudioObject>(); });
    try {
        auto file = DataFile::Parse(GetParam().text, "kinds.json");
        ReadCatalogRoot<ActorBasicData>(file.Root(), "actor_basic_data.json", refs);
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The reported file is the name given to Parse, not the catalog name passed to
        // ReadCatalogRoot.
        EXPECT_EQ(e.File(), "kinds.json");
        EXPECT_EQ(e.Where(), GetParam().where) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenKindFile,
    ::testing::Values(
        BrokenCase{"WrongType", R"({"actorBasicData": {"a": {"Hp": 1.5, "Attack": 1, "MoveSpeed": 1}}})",
                   "$.actorBasicData.a.Hp"},
        BrokenCase{"NegativeHp", R"({"actorBasicData": {"a": {"Hp": -1, "Attack": 1, "MoveSpeed": 1}}})",
                   "$.actorBasicData.a.Hp"},
        BrokenCase{"AbsurdAttack", R"({"actorBasicData": {"a": {"Hp": 1, "Attack": 2000000000, "MoveSpeed": 1}}})",
                   "$.actorBasicData.a.Attack"},
        BrokenCase{"AbsurdSpeed", R"({"actorBasicData": {"a": {"Hp": 1, "Attack": 1, "MoveSpeed": 1e30}}})",
                   "$.actorBasicData.a.MoveSpeed"},
        BrokenCase{"Missing", R"({"actorBasicData": {"a": {"Hp": 1, "MoveSpeed": 1}}})",
                   "$.actorBasicData.a.Attack"},
        BrokenCase{"Misspelt", R"({"actorBasicData": {"a": {"Hp": 1, "Attack": 1, "MoveSpeed": 1, "_hitSond": "x"}}})",
                   "$.actorBasicData.a._hitSond"},
        BrokenCase{"DanglingSound",
                   R"({"actorBasicData": {"a": {"Hp": 1, "Attack": 1, "MoveSpeed": 1, "_dieSound": "boom"}}})",
                   "$.actorBasicData.a._dieSound"},
        BrokenCase{"NotAnObject", R"({"actorBasicData": [1, 2]})", "$.actorBasicData"}),
    [](const auto& info) { return info.param.name; });

TEST(ActorBasicDataTest, MissingFileIsAnError) {
    EXPECT_THROW(ReadCatalogPath<ActorBasicData>("/nonexistent/kinds.json", "actor_basic_data.json"),
                 DataError);
}

}  // namespace
}  // namespace marimo

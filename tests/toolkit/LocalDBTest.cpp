/*
 * Checks the process-wide record store LocalDB, which files records by concrete class and then by
 * key. Initialize takes a mixed list, and the typed getters read back one class at a time. The
 * store is static, so the fixture clears it around each test and nothing leaks from one to the
 * next.
 */
#include "toolkit/LocalDB.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marimo {
namespace {

// The key parameter hides the member of the same name, so the initializer moves the argument into
// the member.
struct UnitRecord : IData {
    UnitRecord(std::string key, int hp) : key(std::move(key)), hp(hp) {}
    std::string Key() const override { return key; }
    std::string key;
    int hp;
};
// Adds nothing to its base; it exists to show that a derived class gets a table of its own.
struct BossRecord : UnitRecord {
    using UnitRecord::UnitRecord;
};
struct SoundRecord : IData {
    explicit SoundRecord(std::string key) : key(std::move(key)) {}
    std::string Key() const override { return key; }
    std::string key;
};

struct LocalDBTest : ::testing::Test {
    void SetUp() override { LocalDB::Clear(); }
    void TearDown() override { LocalDB::Clear(); }
};

TEST_F(LocalDBTest, FilesRecordsByConcreteClassAndKey) {
    // The key archer appears twice, which is allowed because the two records are of different
    // classes.
    LocalDB::Initialize({std::make_shared<UnitRecord>("archer", 3), std::make_shared<SoundRecord>("archer"),
                         std::make_shared<UnitRecord>("knight", 5), std::make_shared<BossRecord>("golem", 50)});
    ASSERT_NE(LocalDB::GetData<UnitRecord>("knight"), nullptr);
    EXPECT_EQ(LocalDB::GetData<UnitRecord>("knight")->hp, 5);
    EXPECT_NE(LocalDB::GetData<SoundRecord>("archer"), nullptr);
    EXPECT_EQ(LocalDB::GetData<UnitRecord>("nobody"), nullptr);

    std::string keys;
    for (const auto& r : LocalDB::GetDataEnumerable<UnitRecord>()) keys += r->key + " ";
    // Knight follows archer as in the input; golem is missing because it is a BossRecord.
    EXPECT_EQ(keys, "archer knight ");
    EXPECT_EQ(LocalDB::GetDataDictionary<UnitRecord>().size(), 2u);

    // Filed under the concrete class only: a base class or the interface finds nothing.
    EXPECT_EQ(LocalDB::GetData<UnitRecord>("golem"), nullptr);
    EXPECT_EQ(LocalDB::GetData<BossRecord>("golem")->hp, 50);
    EXPECT_TRUE(LocalDB::GetDataEnumerable<IData>().empty());
}

TEST_F(LocalDBTest, InitializeAddsToWhatIsThere) {
    LocalDB::Initialize({std::make_shared<UnitRecord>("a", 1)});
    LocalDB::Initialize({std::make_shared<UnitRecord>("b", 2)});
    EXPECT_EQ(LocalDB::GetDataEnumerable<UnitRecord>().size(), 2u);
}

TEST_F(LocalDBTest, ADuplicateKeyStopsFilingAndKeepsWhatCameBefore) {
    try {
        // Records 0 and 1 are filed, record 2 repeats "a" and stops the call, so record 3 is never
        // reached.
        LocalDB::Initialize({std::make_shared<UnitRecord>("a", 1), std::make_shared<UnitRecord>("b", 2),
                             std::make_shared<UnitRecord>("a", 3), std::make_shared<UnitRecord>("c", 4)});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "LocalDB::Initialize: duplicate key \"a\" for marimo::(anonymous namespace)::UnitRecord (record 2)");
    }
    // The first "a" with hp 1 stays; the rejected one with hp 3 does not overwrite it.
    EXPECT_EQ(LocalDB::GetData<UnitRecord>("a")->hp, 1);
    EXPECT_NE(LocalDB::GetData<UnitRecord>("b"), nullptr);
    EXPECT_EQ(LocalDB::GetData<UnitRecord>("c"), nullptr);
    // A null record is an error of its own kind, apart from duplicate keys.
    EXPECT_THROW(LocalDB::Initialize({nullptr}), std::invalid_argument);
}

TEST_F(LocalDBTest, AClassWithoutRecordsHasAnEmptyDictionary) {
    // Asking for a class that was never filed gives an empty result and does not throw.
    EXPECT_TRUE(LocalDB::GetDataDictionary<SoundRecord>().empty());
    EXPECT_TRUE(LocalDB::GetDataEnumerable<SoundRecord>().empty());
}

}  // namespace
}  // namespace marimo

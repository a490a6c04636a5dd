/*
 * Exercises the ordered list of shipped data files and the reading of its entries.
 * ReadDataCatalogEntry is called for one entry at a time with the same LoadContext and
 * GameContent: the context lets later files find names from earlier ones, and the content gathers
 * the results. That makes the order of the list part of its meaning, which the tests check by
 * walking the shipped data and by feeding single entries broken text or a context emptied of unit
 * kinds.
 */
#include "content/DataCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "combat/ActorBasicData.h"
#include "content/GameContent.h"
#include "content/Languages.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/testing/TestWorld.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

const std::string root = AssetLoader::DefaultRoot();

TEST(DataCatalogTest, ListsEveryShippedDataFileOnce) {
    std::set<std::string> listed;
    for (const auto& entry : DataCatalog()) {
        EXPECT_TRUE(listed.insert(entry.file).second) << entry.file << " is listed twice";
        // Comparing the two conditions checks both directions: an Owner entry with a read function
        // fails, and so does any other entry without one.
        EXPECT_EQ(entry.read == nullptr, entry.when == DataCatalogEntry::When::Owner) << entry.file;
        // Addresses are compared, so the lookup must return the catalog's own element, and
        // DataCatalog() must give the same list on each call.
        EXPECT_EQ(FindDataCatalogEntry(entry.file), &entry);
    }
    // The reverse check, from disk to catalog: a .json file added to the data folder without an
    // entry fails here. The iterator does not descend into subfolders.
    for (const auto& file : std::filesystem::directory_iterator(root + "/data")) {
        if (file.path().extension() != ".json") continue;
        EXPECT_TRUE(listed.count(file.path().filename().string())) << file.path() << " is not in the catalog";
    }
    EXPECT_EQ(FindDataCatalogEntry("nothing.json"), nullptr);
}

// The files are read in catalog order, each resolving its names against those before it: a walk
// over the shipped data with nothing but the asset folder to start from reads every file.
TEST(DataCatalogTest, EachFileReadsAgainstTheFilesBeforeIt) {
    TestWorld world;
    LoadContext context(root);
    GameContent content;
    for (const auto& entry : DataCatalog()) {
        SCOPED_TRACE(entry.file);
        // Entries whose read is null pass through this call as well, so it has to accept them
        // without throwing.
        EXPECT_NO_THROW(ReadDataCatalogEntry(entry, context, content));
    }
    ASSERT_FALSE(content.unitKinds.empty());
    // The context must return the same object that the content holds, so a unit kind reached by
    // name and one reached through the list are one and the same.
    EXPECT_EQ(context.Find<ActorBasicData>(content.unitKinds.front()->Key()), content.unitKinds.front());
    EXPECT_EQ(context.Find<ActorBasicData>("no such kind"), nullptr);
    EXPECT_FALSE(content.enemies.empty());
    ASSERT_FALSE(content.enemies.front().actor.basicData == nullptr) << "resolved against actor_basic_data.json";
    EXPECT_FALSE(content.abilities.Abilities().empty());
    EXPECT_TRUE(content.tutorial != nullptr);
    EXPECT_FALSE(Languages::Loaded().tables.empty()) << "the texts are in use before the screens name them";
    ASSERT_FALSE(content.music.empty());
    ASSERT_NE(content.cues.Find("play"), nullptr);
    EXPECT_EQ(content.cues.Find("play")->layers, content.music.front()) << "the cues find the pieces read before them";
}

// A section's file holds that section alone; a reference into a file not read yet dangles.
TEST(DataCatalogTest, AFileIsReadWholeAndItsReferencesResolved) {
    TestWorld world;
    const DataCatalogEntry& kinds = *FindDataCatalogEntry("actor_basic_data.json");
    const DataCatalogEntry& enemies = *FindDataCatalogEntry("enemies.json");
    const struct {
        const DataCatalogEntry* entry;
        const char* text;
        const char* message;
    } cases[] = {
        {&kinds, R"({"actorBasicData": {}, "zz": 1})", "data/actor_basic_data.json: $.zz: unknown field (known fields: actorBasicData)"},
        {&kinds, R"({"actorBasicData": 3})",
         "data/actor_basic_data.json: $.actorBasicData: expected an object of unit kinds, got number"},
        {&kinds, R"([])", "data/actor_basic_data.json: $: expected an object, got array"},
        {&kinds, R"({"actorBasicData": {"a": {"Hp": 1, "Attack": 1, "MoveSpeed": -1}}})",
         "data/actor_basic_data.json: $.actorBasicData.a.MoveSpeed: must be from 0 to 100"},
    };
    // A new context and content for each case keep anything a refused read may have left behind
    // out of the next one.
    for (const auto& c : cases) {
        LoadContext context(root);
        GameContent content;
        EXPECT_EQ(testing::ThrownMessage<DataError>(
                      [&] { ReadDataCatalogEntry(*c.entry, DataFile::Parse(c.text, std::string("data/") + c.entry->file),
                                                 context, content); }),
                  c.message);
    }
    // With unit kinds in the context, an enemy naming another kind is refused at its field.
    LoadContext context(root);
    GameContent content;
    // Enemies refer to entries of other files, so the unit kinds and then the attack methods are
    // read first, as a catalog walk would do.
    ReadDataCatalogEntry(kinds, context, content);
    ReadDataCatalogEntry(*FindDataCatalogEntry("attack_methods.json"), context, content);
    const std::string shipped = testing::ThrownMessage<DataError>([&] { ReadDataCatalogEntry(enemies, context, content); }, "");
    EXPECT_EQ(shipped, "");
    // Providing an empty list replaces the unit kinds read above. The same enemies file that was
    // just accepted is now refused at basicData, which shows that the context decides and not the
    // file.
    context.ProvideAll(std::vector<std::shared_ptr<ActorBasicData>>{});
    EXPECT_NE(testing::ThrownMessage<DataError>([&] { ReadDataCatalogEntry(enemies, context, content); })
                  .find(".basicData: no unit kind named"),
              std::string::npos);
}

}  // namespace
}  // namespace marimo

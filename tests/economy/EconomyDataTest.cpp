/*
 * Checks how the economy and totem base data are read, first from the shipped files and then from
 * small texts held here. Good texts are compared value by value. Broken ones are made by changing
 * one spot, and the error has to name the file, the path to the field and the reason. Sound cues
 * are resolved through a load context, so the shipped files are read with the fixture's refs, and
 * another test supplies a context that finds no cue.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManagerFixture.h"
#include "audio/AudioObject.h"
#include "audio/SoundCueLibrary.h"
#include "economy/EconomyData.h"
#include "economy/TotemBaseData.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"
#include "support/CatalogRead.h"
#include "support/TextEdit.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

using testing::ReplacedOnce;
using testing::ThrownMessage;

// Gives the shared cue fixture a name of its own for this suite; refs and library used below come
// from that base.
struct ShippedEconomyData : testaudio::ShippedCuesFixture {};

TEST_F(ShippedEconomyData, TheGamesFilesLoadWithTheirCues) {
    EconomyData data = ReadCatalogFile<EconomyData>(AssetLoader::DefaultRoot(), "economy.json", refs);
    EXPECT_GT(data.level.goldObjectives.Length(), 0);
    // Compares pointers: the cue stored in the data must be the very object the library returns
    // for that name.
    EXPECT_EQ(data.level.bgm, library.Get(data.level.bgmName));
    EXPECT_EQ(data.totem.buildSfx, library.Get(data.totem.buildSfxName));
    EXPECT_EQ(data.goldCollectObject.sfx, library.Get(data.goldCollectObject.sfxName));
    // A curve key of zero or less would give a level whose gold objective is met from the start.
    for (const Keyframe& k : data.level.goldObjectives.Keys()) EXPECT_GT(k.value, 0.0f);

    auto bases = ReadCatalogFile<TotemBaseData>(AssetLoader::DefaultRoot(), "totem_bases.json");
    ASSERT_FALSE(bases.empty());
    for (const TotemBaseData& b : bases) EXPECT_FALSE(b._goldNeedsCounts.empty()) << b.name;
}

// A small complete document that the tests below read or spoil. It names no sound cues, which
// shows that they may be left out. The case tables search it for exact snippets, spaces included,
// so a change of layout here can break them.
const char* kEconomy = R"({
  "level": { "goldObjectives": [ { "time": 0, "value": 4.2 }, { "time": 1, "value": 12 } ],
             "EnemyHealthIncreasePerLevel": [ { "time": 0, "value": 1 } ] },
  "energy": { "defaultEnergy": 2, "energyPerTotem": 3 },
  "capacity": { "_defaultCapacity": 4, "_capacityPerTotem": 1 },
  "goldIndicator": { "_tweenDuration": 0.5 },
  "goldCollector": { "_autoCollectRange": 2, "_collectInterval": 0.03 },
  "goldCollectObject": { "zScale": 1, "zPos01": [ { "time": 0, "value": 0 } ], "_moveDuration": 0.4,
                         "_randomOffsetRange": 0.3 },
  "totem": { "_totemSprites": ["totem_1"], "dropHeight": 2, "dropDuration": 0.3 },
  "indicator": { "uiOffset": [0, 200] },
  "navigator": { "_borderSizeMin": [10, 20], "_borderSizeMax": [30, 40],
                 "_opacityByDistance": [ { "time": 0, "value": 0 } ], "_scaleByDistance": [ { "time": 0, "value": 1 } ] }
})";

// Reads without a load context, which is enough because the texts passed in name no cues.
std::string EconomyError(const std::string& text) {
    return ThrownMessage<DataError>([&] { EconomyData::Read(DataFile::Parse(text, "economy.json").Root()); });
}

TEST(EconomyDataTest, ReadsEveryValue) {
    EconomyData data = EconomyData::Read(DataFile::Parse(kEconomy, "economy.json").Root());
    ASSERT_EQ(data.level.goldObjectives.Length(), 2);
    EXPECT_FLOAT_EQ(data.level.goldObjectives.Keys()[0].value, 4.2f);
    // With no cue named in the text, the pointer stays null and the read does not fail.
    EXPECT_EQ(data.level.bgm, nullptr);
    EXPECT_EQ(data.energy.defaultEnergy, 2);
    EXPECT_EQ(data.energy.energyPerTotem, 3);
    EXPECT_EQ(data.capacity._defaultCapacity, 4);
    EXPECT_FLOAT_EQ(data.goldIndicator._tweenDuration, 0.5f);
    // The text gives a bare number for this field, and the reader puts it into the range member of
    // a small struct.
    EXPECT_FLOAT_EQ(data.goldCollector.autoCollectRange.range, 2.0f);
    EXPECT_FLOAT_EQ(data.goldCollectObject._moveDuration, 0.4f);
    EXPECT_EQ(data.totem.sprites, std::vector<std::string>{"totem_1"});
    EXPECT_EQ(data.indicator.uiOffset, glm::vec2(0, 200));
    EXPECT_EQ(data.navigator._borderSizeMax, glm::vec2(30, 40));
}

TEST(EconomyDataTest, BrokenValuesNameTheFileAndPath) {
    // Each case swaps one snippet and leaves the rest valid, so just one error can be reported. An
    // empty replacement removes a field. In the curve case the second key's time goes from 1 to 0,
    // equal to the first key's, so equal times are refused as well as falling ones, and index 1
    // names the later key.
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {R"("energyPerTotem": 3)", R"("energyPerTotem": "3")",
         "economy.json: $.energy.energyPerTotem: expected an integer, got string"},
        {R"(, "_capacityPerTotem": 1)", "", "economy.json: $.capacity._capacityPerTotem: missing field"},
        {R"("_tweenDuration": 0.5)", R"("_tweenDuraton": 0.5)", "economy.json: $.goldIndicator._tweenDuraton: unknown field"},
        {R"({ "time": 1, "value": 12 })", R"({ "time": 0, "value": 12 })",
         "economy.json: $.level.goldObjectives[1].time: keys must be in rising time"},
        {R"("_moveDuration": 0.4)", R"("_moveDuration": 0)", "economy.json: $.goldCollectObject._moveDuration: must be above 0"},
        {R"(["totem_1"])", "[]", "economy.json: $.totem._totemSprites: needs at least one sprite"},
        {R"("_autoCollectRange": 2)", R"("_autoCollectRange": -1)", "economy.json: $.goldCollector._autoCollectRange: must be above 0"},
        {R"("uiOffset": [0, 200])", R"("uiOffset": [0])", "economy.json: $.indicator.uiOffset: expected [x, y]"},
        {R"("_scaleByDistance": [ { "time": 0, "value": 1 } ])", R"("_scaleByDistance": [])",
         "economy.json: $.navigator._scaleByDistance: needs at least one key"},
    };
    for (const Case& c : cases) {
        const std::string message = EconomyError(ReplacedOnce(kEconomy, c.from, c.to));
        // A search with rfind limited to position 0 is a test for a prefix: it gives 0 when the
        // message begins with the expected text, and whatever follows is left open.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.from << "\n  got: " << message;
    }
}

TEST(EconomyDataTest, ACueNoOneAnswersToIsRefused) {
    LoadContext refs;
    // This context does have a source for audio objects, but it answers null to whatever name is
    // asked. The error must therefore come from the unknown name and not from a missing source.
    refs.Provide<AudioObject>([](const std::string&) { return nullptr; });
    // The cue field is slipped in just before dropHeight, which keeps the text valid. The message
    // is compared in full here, not by its beginning.
    const std::string text = ReplacedOnce(kEconomy, R"("dropHeight": 2)", R"("buildSfx": "bulid", "dropHeight": 2)");
    EXPECT_EQ(ThrownMessage<DataError>([&] { EconomyData::Read(DataFile::Parse(text, "economy.json").Root(), refs); }),
              "economy.json: $.totem.buildSfx: no sound cue named \"bulid\"");
}

// Takes parsed text through the same catalog reader type by type, with the file name passed on for
// its messages.
std::string BasesError(const std::string& text) {
    return ThrownMessage<DataError>([&] {
        ReadCatalogRoot<TotemBaseData>(DataFile::Parse(text, "totem_bases.json").Root(), "totem_bases.json");
    });
}

TEST(TotemBaseDataTest, ReadsEachBaseInOrder) {
    auto bases = ReadCatalogRoot<TotemBaseData>(DataFile::Parse(R"({ "totemBases": [
        { "name": "North", "position": [0, 8], "_totemSpacing": 0.6, "_goldNeedsCounts": [3, 5] },
        { "name": "East", "position": [7.5, -4], "_totemSpacing": 0.5, "_goldNeedsCounts": [10] } ] })",
                                                                "totem_bases.json")
                                                    .Root(),
                                                "totem_bases.json");
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases[0].name, "North");
    // The two bases have lists of different lengths, two and one, so a value carried over from one
    // base to the next would show.
    EXPECT_EQ(bases[0]._goldNeedsCounts, (std::vector<int>{3, 5}));
    EXPECT_EQ(bases[1].position, glm::vec2(7.5f, -4.0f));
    EXPECT_FLOAT_EQ(bases[1]._totemSpacing, 0.5f);
}

TEST(TotemBaseDataTest, ObjectivesThatCouldNeverCompleteAreRefused) {
    // The first base is sound and the second is left open right after its last key. A case adds
    // its list and the loop adds the closing brackets. With the error in the second base, the
    // messages must give index 1 and the name "East", not just the first entry.
    const std::string head = R"({ "totemBases": [ { "name": "North", "position": [0, 8], "_totemSpacing": 0.6, "_goldNeedsCounts": [3] },
        { "name": "East", "position": [7, -4], "_totemSpacing": 0.5, "_goldNeedsCounts": )";
    // Objectives are counted from 0 in the messages: in [4, 0, 6] the 4 passes and the 0 is
    // reported as objective 1, while in [4, 6, -2] it is objective 2. A fraction such as 4.5 fails
    // as a wrong type, and that message carries no base name.
    struct Case {
        const char* needs;
        const char* message;
    } cases[] = {
        {"[]", "totem_bases.json: $.totemBases[1]._goldNeedsCounts: base \"East\": needs at least one gold objective"},
        {"[4, 0, 6]",
         "totem_bases.json: $.totemBases[1]._goldNeedsCounts[1]: base \"East\": objective 1 is 0; it must be 1 or more, "
         "or the base would never complete"},
        {"[4, 6, -2]",
         "totem_bases.json: $.totemBases[1]._goldNeedsCounts[2]: base \"East\": objective 2 is -2; it must be 1 or "
         "more, or the base would never complete"},
        {"[4.5]", "totem_bases.json: $.totemBases[1]._goldNeedsCounts[0]: expected an integer"},
    };
    for (const Case& c : cases) {
        const std::string message = BasesError(head + c.needs + "} ] }");
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.needs << "\n  got: " << message;
    }
}

TEST(TotemBaseDataTest, OtherBrokenBasesAreRefused) {
    // These errors concern the list or fields other than the objectives, so each case brings a
    // whole document. Two bases with one name are reported at the second, index 1, although their
    // positions differ.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({ "totemBases": [] })", "totem_bases.json: $.totemBases: needs at least one totem base"},
        {R"({ "totemBases": [ { "name": "A", "position": [0], "_totemSpacing": 1, "_goldNeedsCounts": [1] } ] })",
         "totem_bases.json: $.totemBases[0].position: base \"A\": expected [x, y]"},
        {R"({ "totemBases": [ { "name": "A", "position": [0, 0], "_totemSpacing": 1, "_goldNeedsCounts": [1] },
                              { "name": "A", "position": [1, 0], "_totemSpacing": 1, "_goldNeedsCounts": [1] } ] })",
         "totem_bases.json: $.totemBases[1].name: a second base named \"A\""},
        {R"({ "totemBases": [ { "name": "A", "position": [0, 0], "_goldNeedsCounts": [1] } ] })",
         "totem_bases.json: $.totemBases[0]._totemSpacing: missing field"},
    };
    for (const Case& c : cases) {
        const std::string message = BasesError(c.text);
        // Again a check of the beginning only, with the whole input printed on failure to show
        // which document it was.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text << "\n  got: " << message;
    }
}

}  // namespace
}  // namespace marimo

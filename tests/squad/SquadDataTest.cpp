/*
 * Feeds squad JSON through SquadData::Read and SquadTemplates::Register, and checks the values
 * read, the place an error names and the templates that result. One small valid text is the base:
 * it is read whole, broken by one replacement at a time, and reused for the battlefield bound and
 * for a dangling reference. Reading checks the file on its own, including leap names, while names
 * of basic data and attack methods are resolved at registration, against the other catalogs. The
 * shipped files are loaded in a test of their own, which compares components with the data read
 * instead of with fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "content/SquadTemplates.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/core/GameObject.h"
#include "platform/testing/TestWorld.h"
#include "squad/MagtonLeapAction.h"
#include "squad/MarimoActor.h"
#include "squad/SquadData.h"
#include "squad/VolumeObject.h"
#include "support/CatalogRead.h"
#include "support/TextEdit.h"

namespace marimo {
namespace {

// The table of broken files edits this text by literal match, spaces and number format included,
// so a change of layout or value here must be repeated in the table.
const char* kGood = R"({
  "marimoKinds": {
    "walker": { "basicData": "walker", "attackMethod": "punch", "attackRange": 1.0, "_moveVelocityThreshold": 0.2,
                "agentRadius": 0.3, "volumeRadius": 0.35, "volumePower": 1.0, "leap": "leap" }
  },
  "leapActions": {
    "leap": { "_leapDuration": 0.5, "_leapPostDelay": 0.2, "_leapHeight": 2.0, "_leapMoveEase": "Linear",
              "_leapPositionOffset": -0.5, "_targetOutRange": 2.0, "_targetInRange": 6.0, "_cooltime": 3.0,
              "_jumpZPosCurve01": [ { "time": 0, "value": 0, "inTangent": 4, "outTangent": 4 },
                                    { "time": 1, "value": 0, "inTangent": -4, "outTangent": -4 } ] }
  },
  "camp": { "areaCount": 8, "areaRadius": 1.0, "areaRadiusPerMember": 0.1, "areaRadiusMax": 2.0 },
  "cursor": { "cursorMoveSpeed": 4, "boundOffset": [1, 2], "_visualizerDampFactor": 10,
              "enemyFindRange": 6, "screenMargin01": { "sides": 0.1, "top": 0.15, "bottom": 0.2 } },
  "camera": { "_moveDampingFactor": 3 },
  "obstacleProjector": { "_projectRadius": 1.2, "_centerOffset": [0, 0.5] }
})";

TEST(SquadDataTest, ReadsEveryValue) {
    const SquadData data = SquadData::Read(DataFile::Parse(kGood, "squad.json").Root());
    ASSERT_EQ(data.marimoKinds.size(), 1u);
    const MarimoKindData& k = data.marimoKinds[0];
    EXPECT_EQ(k.basicDataName, "walker");
    EXPECT_EQ(k.attackMethodName, "punch");
    EXPECT_EQ(k.attackRange.range, 1.0f);
    EXPECT_EQ(k.marimo._moveVelocityThreshold, 0.2f);
    EXPECT_EQ(k.volume.volumePower, 1.0f);
    EXPECT_EQ(k.marimo.basicData, nullptr) << "names are found when the templates are registered";
    EXPECT_EQ(k.leap, "leap");
    // The kind keeps its place in the file, which lets an error found later, at registration,
    // still point to it, as in $.marimoKinds.walker.attackMethod.
    EXPECT_EQ(k.path, "$.marimoKinds.walker");
    const LeapData& l = *data.FindLeap("leap");
    EXPECT_EQ(l._leapDuration, 0.5f);
    EXPECT_EQ(l._leapPositionOffset, -0.5f);
    EXPECT_EQ(l._jumpZPosCurve01.Length(), 2);
    EXPECT_EQ(l._leapMoveEase, "Linear");
    EXPECT_EQ(l._targetOutRange.range, 2.0f);
    EXPECT_EQ(l._targetInRange.range, 6.0f);
    // The text above leaves this field out, so it has to be optional and come out unset.
    EXPECT_FALSE(l._leapBeginParticlePrefab.IsSet());
    EXPECT_EQ(data.camp.areaCount, 8);
    EXPECT_EQ(data.camp.areaRadiusPerMember, 0.1f);
    EXPECT_EQ(data.camp.areaRadiusMax, 2.0f);
    EXPECT_EQ(data.cursor.boundOffset, glm::vec2(1, 2));
    // Sides, top and bottom are packed into x, y and z in that order.
    EXPECT_EQ(data.cursor.screenMargin01, glm::vec3(0.1f, 0.15f, 0.2f));
    EXPECT_EQ(data.cursor.enemyFindRange.range, 6.0f);
    EXPECT_EQ(data.camera._moveDampingFactor, 3.0f);
    EXPECT_EQ(data.obstacleProjector._centerOffset, glm::vec2(0, 0.5f));
}

TEST(SquadDataTest, ABrokenFileNamesTheFileAndThePlace) {
    // Several cases sit right on a limit to show that it is excluded: a top margin of 0.5, an
    // in-range of 2.0 equal to the out-range, a radius of 0. The misspelt attackRnage also leaves
    // attackRange missing, yet the unknown name must be the one reported.
    struct Case {
        const char* from;
        const char* to;
        const char* where;
        // A fragment of the message, not the whole. An empty one is found in any text, so that
        // case checks the file and the place only.
        const char* says;
    } cases[] = {
        {R"("attackRange": 1.0)", R"("attackRnage": 1.0)", "$.marimoKinds.walker.attackRnage",
         "unknown field"},
        {R"("camp": { "areaCount": 8, "areaRadius": 1.0, "areaRadiusPerMember": 0.1, "areaRadiusMax": 2.0 },)", "",
         "$.camp", "missing field"},
        {R"("areaRadiusMax": 2.0)", R"("areaRadiusMax": 0.5)", "$.camp.areaRadiusMax", "at least areaRadius"},
        {R"("areaRadius": 1.0)", R"("areaRadius": 0)", "$.camp.areaRadius", "above 0"},
        {R"("areaRadiusPerMember": 0.1)", R"("areaRadiusPerMember": -0.1)", "$.camp.areaRadiusPerMember",
         "0 or more"},
        {R"("top": 0.15)", R"("top": 0.5)", "$.cursor.screenMargin01.top", "below 0.5"},
        {R"("bottom": 0.2)", R"("bottom": 0.45, "top2": 1)", "$.cursor.screenMargin01.top2", "unknown field"},
        {R"("areaCount": 8)", R"("areaCount": "many")", "$.camp.areaCount", ""},
        {R"("areaCount": 8)", R"("areaCount": -1)", "$.camp.areaCount", "from 0 to 100"},
        {R"("areaCount": 8)", R"("areaCount": 2000000000)", "$.camp.areaCount", "from 0 to 100"},
        {R"("_leapMoveEase": "Linear")", R"("_leapMoveEase": "Wobbly")", "$.leapActions.leap._leapMoveEase",
         "Wobbly"},
        {R"("_targetInRange": 6.0)", R"("_targetInRange": 2.0)", "$.leapActions.leap._targetInRange",
         "_targetOutRange"},
        {R"("_leapDuration": 0.5)", R"("_leapDuration": 0)", "$.leapActions.leap._leapDuration",
         "above 0"},
        {R"("leap": "leap" })", R"("leap": "hop" })", "$.marimoKinds.walker.leap",
         "no leap action named \"hop\""},
        {R"("boundOffset": [1, 2])", R"("boundOffset": [-1, 2])", "$.cursor.boundOffset", "0 or more"},
        {R"("boundOffset": [1, 2])", R"("boundOffset": [1, 2, 0])", "$.cursor.boundOffset", "expected [x, y]"},
        {R"("boundOffset": [1, 2],)", R"("boundOffset": [1, 2], "boundHalfSize": [10, 20],)",
         "$.cursor.boundHalfSize", "unknown field"},
        {R"({ "time": 1, "value": 0,)", R"({ "time": -1, "value": 0,)",
         "$.leapActions.leap._jumpZPosCurve01[1].time", "rising time"},
        {R"("attackRange": 1.0)", R"("attackRange": 0)", "$.marimoKinds.walker.attackRange", "above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string text = testing::ReplacedOnce(kGood, c.from, c.to);
        try {
            SquadData::Read(DataFile::Parse(text, "squad.json").Root());
            // Reached only when Read accepts the broken text. It records a failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "squad.json");
            EXPECT_EQ(e.Where(), c.where) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// The cursor's bound comes from the battlefield, so the field's size lives in one file; an
// offset that leaves no bound is named where it stands in squad.json.
TEST(SquadDataTest, TheCursorIsBoundByTheBattlefield) {
    SquadData data = SquadData::Read(DataFile::Parse(kGood, "squad.json").Root());
    // The second argument is the full size of the field, so 20 by 40 gives half sizes of 10 and
    // 20, and the first becomes the bound's centre.
    data.SetField({4, -2}, {20, 40});
    EXPECT_EQ(data.cursor.boundHalfSize, glm::vec2(10, 20));
    EXPECT_EQ(data.cursor.boundCenter, glm::vec2(4, -2));
    try {
        // A width of 1.5 gives a half size of 0.75, less than the x offset of 1, so no room is
        // left; the height alone would have been fine.
        data.SetField({0, 0}, {1.5f, 40});
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "squad.json");
        EXPECT_EQ(e.Where(), "$.cursor.boundOffset");
        EXPECT_NE(std::string(e.what()).find("battlefield"), std::string::npos) << e.what();
    }
    // SetField has to check before it writes; otherwise the half size would now be (0.75, 20).
    EXPECT_EQ(data.cursor.boundHalfSize, glm::vec2(10, 20)) << "a refused field changed the bound";
}

TEST(SquadDataTest, TheShippedDataLoadsAndEveryKindBecomesATemplate) {
    TestWorld world;
    const std::string root = AssetLoader::DefaultRoot() + "/data/";
    const SquadData data = ReadCatalogPath<SquadData>(root + "squad.json", "squad.json");
    const auto kinds =
        ReadCatalogPath<ActorBasicData>(root + "actor_basic_data.json", "actor_basic_data.json");
    const auto methods = ReadCatalogPath<AttackMethod>(root + "attack_methods.json", "attack_methods.json");
    // Register takes all three catalogs together because a kind refers to its basic data and
    // attack method by name.
    SquadTemplates::Register(world, data, kinds, methods);
    ASSERT_FALSE(data.marimoKinds.empty());
    // Guards the leap checks in the loop: if no shipped kind named a leap, they would be skipped
    // and the test would pass without having tried them.
    bool someLeap = false;
    for (const MarimoKindData& k : data.marimoKinds) {
        SCOPED_TRACE(k.name);
        // A fatal check, since the lines after it instantiate the template and use its components.
        ASSERT_TRUE(world.HasTemplate(k.name));
        GameObject& o = world.Instantiate(k.name);
        auto* m = o.GetComponent<MarimoActor>();
        ASSERT_NE(m, nullptr);
        // Each value of the kind reaches the component it is for.
        EXPECT_EQ(m->BasicData()->Name(), k.basicDataName);
        EXPECT_EQ(m->_moveVelocityThreshold, k.marimo._moveVelocityThreshold);
        EXPECT_EQ(m->_stepSound, k.marimo._stepSound);
        ASSERT_NE(m->Attackable(), nullptr);
        EXPECT_EQ(m->Attackable()->Method()->name, k.attackMethodName);
        EXPECT_EQ(m->Attackable()->Range()->range, k.attackRange.range);
        auto* volume = o.GetComponentInChildren<VolumeObject>();
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->volumePower, k.volume.volumePower);
        auto* leap = o.GetComponent<MagtonLeapAction>();
        // The component must be there exactly when the kind names a leap; a leap on a kind without
        // one fails as well.
        EXPECT_EQ(leap != nullptr, !k.leap.empty());
        if (leap) {
            // The component points to its ranges while the data holds them by value, so the
            // numbers are compared, not the addresses.
            EXPECT_EQ(leap->_targetOutRange->range, data.FindLeap(k.leap)->_targetOutRange.range);
            EXPECT_EQ(leap->_targetInRange->range, data.FindLeap(k.leap)->_targetInRange.range);
        }
        someLeap |= !k.leap.empty();
    }
    EXPECT_TRUE(someLeap);
    EXPECT_TRUE(world.HasTemplate(SquadTemplates::PLAYER_CURSOR));
    EXPECT_TRUE(world.HasTemplate(SquadTemplates::CAMERA_RIG));
}

TEST(SquadDataTest, ADanglingKindReferenceRegistersNothing) {
    TestWorld world;
    const SquadData data = SquadData::Read(DataFile::Parse(kGood, "squad.json").Root());
    // The walker's basic data is supplied, so that reference resolves and the attack method is the
    // only one left dangling.
    auto walker = std::make_shared<ActorBasicData>("walker", 10, 1, 2.0f);
    auto punch = std::make_shared<AttackMethod>();
    // The kind asks for "punch", so a method named "jab" shows that the lookup goes by name and
    // does not settle for whatever method is there.
    punch->name = "jab";
    try {
        SquadTemplates::Register(world, data, {walker}, {punch});
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "squad.json");
        EXPECT_EQ(e.Where(), "$.marimoKinds.walker.attackMethod");
        EXPECT_NE(std::string(e.what()).find("no attack method named \"punch\""), std::string::npos)
            << e.what();
    }
    // The cursor's template is missing too, although the bad reference belongs to a kind. Register
    // must therefore resolve the names before it adds its first template, or a failure would leave
    // the world half filled.
    EXPECT_FALSE(world.HasTemplate("walker"));
    EXPECT_FALSE(world.HasTemplate(SquadTemplates::PLAYER_CURSOR));
}

}  // namespace
}  // namespace marimo

/*
 * Checks how template names in data files are matched with templates registered in the world.
 * Before the first scene an unknown name is only queued as a pending check, so registration order
 * does not matter. Once a scene has run, an unknown name fails at the read itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/DataFile.h"
#include "platform/assets/TemplateData.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

GameObject& Made(World& w) { return w.CreateObject("made"); }

// A name read before its template is registered is checked when data loading ends; one that
// no template answers then stops start-up before the first scene with file and path.
TEST(TemplateDataTest, NamesAreCheckedWhenDataLoadingEndsBeforeTheFirstScene) {
    TestWorld w;
    bool built = false;
    w.RegisterScene("Play", [&](World&) { built = true; });
    auto file = DataFile::Parse(R"({"shot": "Shot", "spark": "Sprak"})", "methods.json");
    EXPECT_EQ(ReadTemplate(file.Root().Child("shot")).name, "Shot");
    EXPECT_EQ(ReadTemplate(file.Root().Child("spark")).name, "Sprak");
    // Neither name is registered yet, so both reads succeed and leave one check each.
    EXPECT_EQ(w.PendingLoadChecks(), 2u);
    w.RegisterTemplate("Shot", Made);  // registered later in start-up: fine
    // LoadScene does not raise the error. The queued checks run in the next StepFrames, before the
    // scene's builder is called.
    w.LoadScene("Play");
    try {
        w.StepFrames(1);
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "methods.json");
        EXPECT_EQ(e.Where(), "$.spark");
        EXPECT_EQ(e.Problem(), "no template named \"Sprak\"");
    }
    EXPECT_FALSE(built);
}

TEST(TemplateDataTest, KnownNamesPassAtOnceAndAfterTheFirstSceneUnknownOnesFailAtOnce) {
    TestWorld w;
    w.RegisterTemplate("Shot", Made);
    w.RegisterScene("Play", [](World&) {});
    auto file = DataFile::Parse(R"({"a": {"prefab": "Shot"}, "b": {"prefab": "Nope"}, "c": {}, "d": {"prefab": ""}})",
                                "units.json");
    EXPECT_EQ(ReadOptionalTemplate(file.Root().Child("a"), "prefab").name, "Shot");
    EXPECT_FALSE(ReadOptionalTemplate(file.Root().Child("c"), "prefab").IsSet());
    // A registered name is settled at once and an absent field needs no check, so nothing is
    // queued.
    EXPECT_EQ(w.PendingLoadChecks(), 0u);
    // An empty name is not the same as an absent field, and is refused even before the first
    // scene.
    EXPECT_THROW(ReadOptionalTemplate(file.Root().Child("d"), "prefab"), DataError);
    w.LoadScene("Play");
    w.StepFrames(1);
    try {
        ReadOptionalTemplate(file.Root().Child("b"), "prefab");
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.Where(), "$.b.prefab");
    }
}

}  // namespace
}  // namespace marimo

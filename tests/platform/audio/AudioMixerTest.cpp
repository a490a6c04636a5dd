/*
 * Exercises AudioMixer as a tree of groups under a master, each with a decibel volume and a mute
 * flag, whose volumes can also be reached by exposed parameter names. The first two tests build
 * the mixer in code; the last two build it from JSON parsed by DataFile, where a bad entry must
 * surface as a DataError. No sound is rendered here, so gain is read as a plain number.
 */
#include <gtest/gtest.h>

#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/audio/AudioMixer.h"

namespace marimo {
namespace {

TEST(AudioMixerTest, ExposedParametersSetAndGetAGroupsDecibels) {
    auto mixer = AudioMixer::Create("Main");
    auto se = mixer->AddGroup("SE");
    mixer->ExposeParameter("SEVolume", se);
    // The odd start value proves that GetFloat writes: a new group must report 0 dB, not the 123
    // left in v.
    float v = 123.0f;
    EXPECT_TRUE(mixer->GetFloat("SEVolume", v));
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_TRUE(mixer->SetFloat("SEVolume", -20.0f));
    EXPECT_TRUE(mixer->GetFloat("SEVolume", v));
    EXPECT_FLOAT_EQ(v, -20.0f);
    // -20 dB is an amplitude factor of 10^(-20/20) = 0.1, and the master still stands at 0 dB.
    EXPECT_NEAR(se->EffectiveGain(), 0.1f, 1e-6f);
    EXPECT_TRUE(mixer->SetFloat("SEVolume", 50.0f));  // clamped to +20 dB
    mixer->GetFloat("SEVolume", v);
    EXPECT_FLOAT_EQ(v, 20.0f);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0.0f));
    // A failed lookup must leave the caller's variable alone, so the 7 has to survive.
    v = 7.0f;
    EXPECT_FALSE(mixer->GetFloat("Nope", v));
    EXPECT_FLOAT_EQ(v, 7.0f);
    EXPECT_EQ(se->audioMixer(), mixer);
}

TEST(AudioMixerTest, GroupNamesAreUniqueAndParentsMustBelong) {
    auto mixer = AudioMixer::Create("Main");
    mixer->AddGroup("Music");
    EXPECT_THROW(mixer->AddGroup("Music"), std::invalid_argument);
    // Create makes the Master group itself, so its name is taken from the start.
    EXPECT_THROW(mixer->AddGroup("Master"), std::invalid_argument);
    auto other = AudioMixer::Create("Other");
    EXPECT_THROW(mixer->AddGroup("X", other->Master()), std::invalid_argument);
    EXPECT_THROW(mixer->ExposeParameter("P", other->Master()), std::invalid_argument);
}

TEST(AudioMixerTest, ReadFromDataWithGroupsAndExposedParameters) {
    auto file = DataFile::Parse(R"({"name": "Main", "groups": [
        {"name": "Master", "exposed": "MasterVolume"},
        {"name": "Music", "volume": -6, "exposed": "MusicVolume"},
        {"name": "SE", "parent": "Master", "exposed": "SEVolume", "mute": true}]})",
                                "mixer.json");
    auto mixer = AudioMixer::FromData(file.Root());
    EXPECT_EQ(mixer->name(), "Main");
    ASSERT_NE(mixer->FindGroup("Music"), nullptr);
    float v = 0.0f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, -6.0f);
    EXPECT_TRUE(mixer->FindGroup("SE")->Mute());
    EXPECT_TRUE(mixer->HasParameter("MasterVolume"));
}

TEST(AudioMixerTest, BrokenMixerDataNamesThePlace) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Where two entries clash, the path points at the later one, index 1. The check is a substring
    // search, so Where() may say more than the row does.
    const Case cases[] = {
        {R"({"name": "M", "groups": [{"name": "A", "parent": "Nowhere"}]})", "$.groups[0].parent"},
        {R"({"name": "M", "groups": [{"name": "A"}, {"name": "A"}]})", "$.groups[1].name"},
        {R"({"name": "M", "groups": [{"name": "A", "volum": 1}]})", "$.groups[0]"},
        {R"({"name": "M", "groups": [{"name": "A", "exposed": "P"}, {"name": "B", "exposed": "P"}]})",
         "$.groups[1].exposed"},
        {R"({"name": "M", "groups": [{"name": "A", "volume": "loud"}]})", "$.groups[0].volume"},
    };
    for (const Case& c : cases) {
        try {
            AudioMixer::FromData(DataFile::Parse(c.json, "mixer.json").Root());
            // Reached only if nothing was thrown; ADD_FAILURE is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "mixer.json");
            EXPECT_NE(e.Where().find(c.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace marimo

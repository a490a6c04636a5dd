/*
 * Checks how sound cue catalogs are read: the game's own sound_cues.json in full, then small
 * catalogs written inline. The valid inline one shows that a component defined by name is shared
 * between cues, and the broken ones must each raise a DataError naming the file, the JSON path and
 * the cause. A LoadContext carries the asset root and the music pieces that a cue's "layers"
 * refers to, so the pieces have to be provided before such cues are read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "audio/AudioBGM.h"
#include "audio/LayeredMusicData.h"
#include "audio/PitchVariator.h"
#include "audio/SoundCueLibrary.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "support/CatalogRead.h"

namespace marimo {
namespace {

// Ties the shipped catalog to a fixed list of names, so a cue that is renamed, dropped or added
// shows up here.
TEST(SoundCueLibraryTest, TheGamesCuesLoadWithTheirClips) {
    auto library = ReadCatalogFile<SoundCueLibrary>(AssetLoader::DefaultRoot(), "sound_cues.json",
                                                    LoadContext(AssetLoader::DefaultRoot()));
    // cue, clip: the play music cue starts the busy layer of the play piece
    const std::pair<const char*, const char*> names[] = {
        {"hit", "hit"},         {"die", "die"},           {"strike", "strike"},     {"shot", "shot"},
        {"explosion", "explosion"}, {"pickup", "pickup"}, {"step", "step"},         {"jump", "jump"},
        {"land", "land"},       {"build", "build"},       {"blessing", "blessing"}, {"gameover", "gameover"},
        {"gameclear", "gameclear"}, {"button", "button"}, {"title", "title"},       {"play", "play_busy"},
        {"levelup", "levelup"}, {"bless_heal", "bless_heal"}, {"bless_buff", "bless_buff"},
        {"bless_summon", "bless_summon"}, {"bless_timestop", "bless_timestop"}};
    for (auto [name, clip] : names) {
        auto cue = library.Find(name);
        // These two stop the test instead of going on, since the lines after them dereference the
        // cue and its clip.
        ASSERT_NE(cue, nullptr) << name;
        ASSERT_NE(cue->clip, nullptr) << name;
        EXPECT_EQ(cue->clip->name(), clip);
        EXPECT_GT(cue->clip->length(), 0.0f) << name;
    }
    // The 21 names are distinct and each was found, so equal sizes mean the catalog has no cue
    // beyond them. A new cue in sound_cues.json needs a row above.
    EXPECT_EQ(library.Size(), std::size(names));
    // The most frequent effects come in takes, with a cap on how many sound at once.
    for (const char* name : {"hit", "strike", "shot", "step", "pickup"}) {
        // Two entries in `variants` are the minimum for each of these cues; the clip checked above
        // is a separate field.
        EXPECT_GE(library.Get(name)->variants.size(), 2u) << name;
        EXPECT_GT(library.Get(name)->maxVoices, 0) << name;
    }
    // The title and play cues carry the background music component, while a plain effect such as
    // "hit" must not.
    EXPECT_TRUE(library.Get("title")->HasAudioBGMComponent());
    EXPECT_TRUE(library.Get("play")->HasAudioBGMComponent());
    EXPECT_FALSE(library.Get("hit")->HasAudioBGMComponent());
    EXPECT_GE(library.Get("play")->clip->length(), 120.0f);
    EXPECT_GE(library.Get("title")->clip->length(), 120.0f);
    // The two lookups differ on an unknown name: Find returns null, Get throws std::out_of_range.
    EXPECT_EQ(library.Find("nope"), nullptr);
    EXPECT_THROW(library.Get("nope"), std::out_of_range);
}

// Cue "a" uses the component by name only; "b" mixes the same name with a component written in
// place, so both forms have to work within one list.
TEST(SoundCueLibraryTest, ANamedComponentIsOneSharedAsset) {
    auto file = DataFile::Parse(R"({
        "components": {"climb": {"kind": "PitchVariator", "pitchIncrease": 0.2, "maxTimes": 3}},
        "cues": {"a": {"clip": "sounds/hit.ogg", "components": ["climb"]},
                 "b": {"clip": "sounds/hit.ogg", "components": ["climb", {"kind": "AudioVolume", "volume": 0.5}]}}})",
                                "cues.json");
    auto library = ReadCatalogRoot<SoundCueLibrary>(file.Root(), "sound_cues.json",
                                                    LoadContext(AssetLoader::DefaultRoot()));
    auto a = library.Get("a");
    auto b = library.Get("b");
    // Compares pointers, not values: both cues hold the same object, so whatever state it keeps is
    // common to them.
    EXPECT_EQ(a->components[0], b->components[0]);
    EXPECT_EQ(a->clip, b->clip);  // decoded once
    // The list holds components by their base type; the cast proves that the "kind" text produced
    // the right class before its fields are read.
    auto* climb = dynamic_cast<PitchVariator*>(a->components[0].get());
    ASSERT_NE(climb, nullptr);
    EXPECT_FLOAT_EQ(climb->pitchIncrease, 0.2f);
    EXPECT_EQ(climb->maxTimes, 3);
    EXPECT_FLOAT_EQ(climb->expireTimeSeconds, 1.0f);  // the default stays
    // The named component and the inline AudioVolume both arrive, neither replacing the other.
    EXPECT_EQ(b->components.size(), 2u);
}

// 300 characters: longer than any file name the file system takes.
#define LONG_NAME                                                                                      \
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" \
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" \
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"

TEST(SoundCueLibraryTest, BrokenCueDataNamesTheFileAndPlace) {
    struct Case {
        const char* json;
        // JSON path of the fault, with $ as the root. A bad value is placed at its own key, such
        // as $.cues.a.clip, while an unknown key is placed at the object that holds it: "volume"
        // in a cue gives $.cues.a.
        const char* where;
        // A word from the cause. An empty string is found in any text, so those rows check the
        // file and path alone.
        const char* says;
    };
    // Each row has one fault in an otherwise valid catalog, so the path can point to one place
    // only. LONG_NAME is joined in by the compiler as adjacent string literals, which is why it is
    // a macro and not a variable; its row expects the operating system's own wording for an
    // overlong name.
    const Case cases[] = {
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "components": [{"kind": "Echo"}]}}})",
         "$.cues.a.components[0].kind", "Echo"},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "components": ["missing"]}}})", "$.cues.a.components[0]",
         "missing"},
        {R"({"cues": {"a": {"clip": "sounds/none.ogg"}}})", "$.cues.a.clip", "none.ogg"},
        {R"({"cues": {"a": {"clip": 3}}})", "$.cues.a.clip", ""},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "volume": 1}}})", "$.cues.a", "volume"},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "components": [{"kind": "AudioVolume", "volume": -1}]}}})",
         "$.cues.a.components[0].volume", ""},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "components": [{"kind": "AudioBGM", "transition": "Fast"}]}}})",
         "$.cues.a.components[0].transition", "Fast"},
        {R"({"components": {"loop": {"kind": "ComponentTemplate", "components": ["loop"]}}, "cues": {}})",
         "$.components.loop.components[0]", "itself"},
        {R"({"components": {"x": {"kind": "PlayUnique", "extra": 1}}, "cues": {}})", "$.components.x", "extra"},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "components": [{"kind": "PitchVariator", "maxTimes": 1.5}]}}})",
         "$.cues.a.components[0].maxTimes", ""},
        {R"({"cue": {}})", "$", "cue"},
        // Names the file system refuses or that leave the asset folder are data errors too.
        {R"({"cues": {"a": {"clip": "sounds/)" LONG_NAME R"(.ogg"}}})", "$.cues.a.clip", "File name too long"},
        {R"({"cues": {"a": {"clip": "../outside.ogg"}}})", "$.cues.a.clip", "inside the asset folder"},
        {R"({"cues": {"a": {"clip": "/etc/passwd"}}})", "$.cues.a.clip", "inside the asset folder"},
        {R"({"cues": {"a": {"clip": "sounds"}}})", "$.cues.a.clip", "not a regular file"},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "variants": ["sounds/nope.ogg"]}}})", "$.cues.a.variants[0]",
         "nope.ogg"},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "variants": "sounds/hit_2.ogg"}}})", "$.cues.a.variants", "list"},
        {R"({"cues": {"a": {"clip": "sounds/hit.ogg", "maxVoices": -1}}})", "$.cues.a.maxVoices", "must be 0 or more"},
        {R"({"cues": {"a": {"clip": "sounds/play_busy.ogg", "layers": "nope"}}})", "$.cues.a.layers", "nope"},
    };
    // The music pieces are read before the cues, as in the game: a "layers" name resolves against them.
    LoadContext context(AssetLoader::DefaultRoot());
    // One context serves all the rows, so the last one fails because no piece is called "nope",
    // not because there are no pieces at all.
    context.ProvideAll(ReadCatalogFile<LayeredMusicData>(context.assetRoot, "music.json", context));
    for (const Case& c : cases) {
        try {
            // The parsed file is a temporary that lives until the end of this whole statement, so
            // its root stays valid while the library is read.
            ReadCatalogRoot<SoundCueLibrary>(DataFile::Parse(c.json, "sound_cues.json").Root(),
                                             "sound_cues.json", context);
            // Reached only if the broken catalog loaded without an error.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& e) {
            // All three parts must be in the same message, since someone editing the data sees
            // nothing else. An exception of another type is not caught here and fails the test.
            std::string what = e.what();
            EXPECT_NE(what.find("sound_cues.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.where), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(SoundCueLibraryTest, AMissingFileIsAnErrorNamingIt) {
    try {
        // The full path and the short name are passed separately. The check below wants the full
        // path, because the short name alone would not tell which folder was searched.
        ReadCatalogPath<SoundCueLibrary>("/nowhere/sound_cues.json", "sound_cues.json",
                                         LoadContext(AssetLoader::DefaultRoot()));
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("/nowhere/sound_cues.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace marimo

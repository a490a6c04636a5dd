// The string tables: English is the key set and every other table must match it; the language
// follows the settings, else the system's preferred locales; numbers group per language; and
// every key is shown by some screen.

#include "content/Languages.h"

#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "flow/FlowHost.h"
#include "flow/GameoverController.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/backend/Platform.h"
#include "platform/core/Format.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/ThrownMessage.h"
#include "support/UseLanguages.h"

namespace marimo {
namespace {

// Two keys are enough for the cases below: one plain text to drop or empty, and one with a
// placeholder to lose or add to.
const char* kEnglish = R"({"language": {"code": "en", "name": "English"},
  "strings": {"a.title": "Paused", "a.best": "BEST {0}"},
  "typography": {"thousandsSeparator": ",", "decimalSeparator": "."}})";

// Null stands for the table to compare with: English is the key set itself, so it has none.
StringTable English() { return Languages::ReadTable(DataFile::Parse(kEnglish, "strings.en.json").Root(), "en", nullptr); }

TEST(LanguagesTest, ATableThatDiffersFromEnglishIsRefusedNamingTheFileAndKey) {
    const StringTable en = English();
    struct Case {
        const char* what;
        std::string json, expected;
    };
    // Correct in every point that the cases break, so each message below answers to the one change
    // its case makes.
    const std::string good = R"({"language": {"code": "de", "name": "Deutsch"}, "strings": {"a.title": "Pause", "a.best": "REKORD {0}"},
      "typography": {"thousandsSeparator": ".", "decimalSeparator": ","}})";
    // Replaces the first place where `from` stands. It must occur in `good`, since replacing at
    // npos throws out_of_range.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    for (const Case& c : {
             // The comma after the removed entry goes with it, or the JSON would fail to parse
             // before the keys were compared.
             Case{"a key missing", with(R"("a.title": "Pause", )", ""), R"($.strings: lacks "a.title", which strings.en.json has)"},
             Case{"a key added", with(R"("a.title": "Pause")", R"("a.title": "Pause", "a.extra": "Mehr")"),
                  R"($.strings["a.extra"]: is not a key of strings.en.json)"},
             Case{"a placeholder lost", with("REKORD {0}", "REKORD"), R"($.strings["a.best"]: does not use the same placeholders)"},
             Case{"a placeholder added", with("REKORD {0}", "REKORD {0} {1}"), R"($.strings["a.best"]: does not use)"},
             Case{"an empty text", with(R"("Pause")", R"("")"), R"($.strings["a.title"]: is empty)"},
             Case{"another language's code", with(R"("code": "de")", R"("code": "fr")"), "$.language.code: is \"fr\""},
             Case{"one separator for both", with(R"("thousandsSeparator": ".")", R"("thousandsSeparator": ",")"),
                  "$.typography.thousandsSeparator: must differ"},
         }) {
        // The "de" passed here is the code that the table must state for itself, which is how the
        // case with "fr" is caught.
        const std::string msg = testing::ThrownMessage(
            [&] { Languages::ReadTable(DataFile::Parse(c.json, "strings.de.json").Root(), "de", &en); });
        EXPECT_NE(msg.find("strings.de.json"), std::string::npos) << c.what << ": " << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
    }
    // The unbroken table passes, which ties the refusals above to their edits.
    EXPECT_NO_THROW(Languages::ReadTable(DataFile::Parse(good, "strings.de.json").Root(), "de", &en));
}

TEST(LanguagesTest, TheShippedTablesLoadAndGroupNumbersTheirOwnWay) {
    TestWorld world;
    const auto catalog = ReadLanguages(AssetLoader::DefaultRoot());
    // A newly shipped language changes this count and should get a case of its own below.
    ASSERT_EQ(catalog.tables.size(), 5u);
    struct Case {
        const char* code;
        const char* whole;
        const char* decimals;
    };
    // French groups with the no-break space U+00A0, which looks like a plain space but does not
    // compare equal to one. An escape takes exactly four hex digits, so the 234 after it is text.
    for (const Case& c : {Case{"en", "1,234,567", "1,234.50"}, Case{"es", "1.234.567", "1.234,50"},
                          Case{"fr", "1\u00a0234\u00a0567", "1\u00a0234,50"}, Case{"de", "1.234.567", "1.234,50"},
                          Case{"pt-BR", "1.234.567", "1.234,50"}}) {
        const StringTable* table = nullptr;
        for (const auto& t : catalog.tables)
            if (t.code == c.code) table = &t;
        ASSERT_NE(table, nullptr) << c.code;
        // Format takes its separators from the table in use, so each one is switched in before its
        // numbers are written.
        Strings::Use(*table);
        EXPECT_EQ(Format("{0:n0}", {1234567}), c.whole) << c.code;
        EXPECT_EQ(Format("{0:n2}", {1234.5}), c.decimals) << c.code;
        // Three digits form a single group, so no separator may appear in any language.
        EXPECT_EQ(Format("{0:n0}", {999}), "999") << c.code;
    }
}

TEST(LanguagesTest, ABadListIsRefusedAtItsPlace) {
    TestWorld world;
    const LoadContext context(AssetLoader::DefaultRoot());
    const auto read = [&](const std::string& tables) {
        const std::string text = R"({"languages": {"settingKey": "language", "tables": )" + tables + "}}";
        // Gives the error's text, or "no throw" when the list is accepted; the last check of this
        // test relies on that.
        return testing::ThrownMessage<DataError>([&] {
            ReadCatalogRoot<Languages>(DataFile::Parse(text, "data/languages.json").Root(), "languages.json", context);
        });
    };
    // Places count from 0 and a repeated code is blamed on its second mention, so the second "de"
    // in en, de, de is tables[2]. An empty list gets the same message as one that starts with
    // another language.
    const struct {
        const char* tables;
        const char* message;
    } cases[] = {
        {R"(["en", "deutsch"])", "data/languages.json: $.languages.tables[1]: must be a code like \"de\" or \"pt-BR\""},
        {R"(["en", "de", "de"])", "data/languages.json: $.languages.tables[2]: \"de\" is listed twice"},
        {R"(["de", "en"])", "data/languages.json: $.languages.tables: must list \"en\" first: English is the key set"},
        {"[]", "data/languages.json: $.languages.tables: must list \"en\" first: English is the key set"},
    };
    // The whole message is compared here, so a change of wording in the reader has to be repeated
    // in these cases.
    for (const auto& c : cases) EXPECT_EQ(read(c.tables), c.message) << c.tables;
    // A listed table must be there, and is named when it is not.
    EXPECT_NE(read(R"(["en", "it"])").find("strings.it.json"), std::string::npos) << read(R"(["en", "it"])");
    EXPECT_EQ(read(R"(["en", "de"])"), "no throw");
}

TEST(LanguagesTest, TheSystemsPreferredLocalesPickTheTable) {
    TestWorld world;
    const auto catalog = ReadLanguages(AssetLoader::DefaultRoot());
    struct Case {
        std::vector<std::string> locales;
        const char* code;
    };
    // Locales are tried in order of preference, and the language part is enough for a match: pt-PT
    // and plain pt both give pt-BR. A language without a table is passed over, so ja then fr-CA
    // gives fr. When none fits, or the list is empty, English is used; en-GB before de stays
    // English because it comes first.
    for (const Case& c : {Case{{"pt-BR"}, "pt-BR"}, Case{{"pt-PT"}, "pt-BR"}, Case{{"pt"}, "pt-BR"},
                          Case{{"de-AT", "fr"}, "de"}, Case{{"ja", "fr-CA"}, "fr"}, Case{{"es-MX"}, "es"},
                          Case{{"ja"}, "en"}, Case{{}, "en"}, Case{{"en-GB", "de"}, "en"}}) {
        std::string list;
        for (const auto& l : c.locales) list += l + " ";
        // ForLocales gives a place in catalog.tables, counted from 0, unlike the stored setting,
        // where 1 is the first table.
        EXPECT_EQ(catalog.tables[Languages::ForLocales(catalog, c.locales)].code, c.code) << list;
    }
}

TEST(LanguagesTest, TheSettingWinsOverTheSystemAndAnUnknownOneIsReportedAndKept) {
    TestWorld world;
    testing::LogCapture log;
    // The system is French throughout, so German can come from nowhere but the setting, and French
    // shows that the setting was passed over.
    Device::OverridePreferredLocales(std::vector<std::string>{"fr-FR"});
    Settings::Shared().SetInt("language", 4);  // the fourth table: German
    UseLanguages(AssetLoader::DefaultRoot());
    EXPECT_EQ(Strings::Current().code, "de");

    Settings::Shared().SetInt("language", 0);
    UseLanguages(AssetLoader::DefaultRoot());
    EXPECT_EQ(Strings::Current().code, "fr") << "0 follows the system";

    // Far past the five tables, so the choice falls back to the system's French.
    Settings::Shared().SetInt("language", 42);
    UseLanguages(AssetLoader::DefaultRoot());
    EXPECT_EQ(Strings::Current().code, "fr");
    // The log has been captured since the start of the test, so exactly one warning also proves
    // that the settings 4 and 0 raised none.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("\"language\" is 42"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find(Settings::FILE_NAME), std::string::npos) << log.warnings[0];
    EXPECT_EQ(Settings::Shared().GetInt("language"), 42) << "the stored value is left as it is";
}

struct LanguageGame : ::testing::Test {
    TestWorld world;
    testing::LogCapture log;
    std::shared_ptr<GameContent> content;

    void Boot(std::vector<std::string> locales) {
        // The locales are replaced before anything loads, so that the language is picked from them
        // and not from the machine running the test.
        Device::OverridePreferredLocales(std::move(locales));
        Platform::Install(world);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
        FlowHost::Start(world, {true, "", ""}, content->flow);
        content->RegisterScenes(world);
    }
    std::string TextOf(const char* name) {
        GameObject* o = world.FindObject(name);
        // A missing object or text gives a note such as "(no Tagline)", so the comparison fails
        // with a readable message and not on a null pointer.
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->GetText() : "(no " + std::string(name) + ")";
    }
};

TEST_F(LanguageGame, TheTitleSpeaksTheSystemsLanguageAndItsSettingsSwitchIt) {
    Boot({"es-ES"});
    world.LoadScene("Title");
    world.StepFrames(2);
    EXPECT_EQ(TextOf("Tagline"), "Guía al musgo. Levanta los tótems.");
    EXPECT_EQ(Device::SystemLanguage(), Device::LanguageOfLocale(Device::SystemLocale()))
        << "the crash report's language stays the system's";

    // The settings' language button: the system's, then each table in turn.
    GameObject* button = world.FindObject("Language");
    ASSERT_NE(button, nullptr);
    // The press moves the setting from 0, the system's language, to 1, the first table.
    button->GetComponent<Button>()->onClick.Invoke();
    world.StepFrames(2);
    EXPECT_EQ(Settings::Shared().GetInt("language"), 1);
    EXPECT_EQ(TextOf("Tagline"), "Lead the moss. Build the totems.") << "the title is built again in English";
    EXPECT_EQ(TextOf("Best"), "BEST 0");
    // Three more presses go from 1 through 2 and 3 to 4, the German table. The button is looked up
    // anew each time because the title is built again after a press, which leaves the earlier
    // pointer stale.
    for (int i = 0; i < 3; ++i) {
        world.FindObject("Language")->GetComponent<Button>()->onClick.Invoke();
        world.StepFrames(2);
    }
    EXPECT_EQ(Strings::Current().code, "de");
    EXPECT_EQ(TextOf("Tagline"), "Führ das Moos. Bau die Totems.");
}

TEST_F(LanguageGame, EveryKeyIsShownBySomeScreen) {
    Boot({"en-US"});
    world.LoadScene("Title");
    world.StepFrames(2);
    // Both scenes are visited before the count, since each asks for texts of its own.
    world.LoadScene("MainScene");
    world.StepFrames(3);
    std::vector<std::string> unused;
    // The English table stands for all of them, as the others must have the same keys. A key
    // counts as shown once it has been asked for, whether or not its text is visible at that
    // moment.
    for (const auto& [key, text] : Languages::Loaded().tables[0].texts)
        if (!Strings::Asked().count(key)) unused.push_back(key);
    std::string list;
    for (const auto& k : unused) list += k + " ";
    EXPECT_TRUE(unused.empty()) << "keys no screen shows: " << list;
}

}  // namespace
}  // namespace marimo

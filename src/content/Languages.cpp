/*
 * Loads the string tables, picks one and hands it to Strings, which serves the texts from then on.
 * Read builds a Catalog with English first, because ReadTable compares the later tables with it.
 * Use keeps that catalog in static state, and Setting and Choose work on the kept one, so Use has
 * to run before Choose indexes its tables. Chosen turns the stored setting into a table index and
 * falls back to ForLocales. Other data files refer to texts by key through CheckKey, ReadKey and
 * ReadText.
 */
#include "content/Languages.h"

#include <regex>
#include <set>
#include <stdexcept>

#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"

namespace marimo {

namespace {

// Loaded hands out a reference to this, so a later Use changes what its holders see.
Languages::Catalog loaded;
std::function<void()> onChange;
const ClassReset loadedReset([] {
    loaded = {};
    onChange = nullptr;
});

// The placeholder numbers a text uses ("{0}", "{1:n0}"): a translation must use the same.
std::set<std::string> Placeholders(const std::string& text) {
    // Captures the digits between an opening brace and a colon or closing brace, so "{1:n0}" and
    // "{1}" both give "1". The set drops order and repeats: "{1} of {0}" counts as equal to "{0},
    // {1}, {0}".
    static const std::regex placeholder(R"(\{(\d+)[:}])");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

// "pt-BR" gives "pt"; without a hyphen find returns npos and the whole code comes back.
std::string LanguageOf(const std::string& code) { return code.substr(0, code.find('-')); }

}  // namespace

StringTable Languages::ReadTable(const DataNode& root, const std::string& code, const StringTable* english) {
    root.CheckFields({"language", "strings", "typography"});
    StringTable t;
    const DataNode lang = root.Child("language");
    lang.CheckFields({"code", "name"});
    t.code = ReadName(lang, "code");
    if (t.code != code) lang.Child("code").Fail("is \"" + t.code + "\" but the file is the \"" + code + "\" table");
    t.name = ReadName(lang, "name");
    // Number punctuation: "1,234.5", "1.234,5", "1 234,5".
    const DataNode typography = root.Child("typography");
    typography.CheckFields({"thousandsSeparator", "decimalSeparator"});
    t.groupSeparator = ReadName(typography, "thousandsSeparator");
    t.decimalSeparator = ReadName(typography, "decimalSeparator");
    if (t.groupSeparator == t.decimalSeparator)
        typography.Child("thousandsSeparator").Fail("must differ from the decimal separator");

    const DataNode strings = root.Child("strings");
    for (const auto& [key, value] : strings.Members()) {
        const std::string text = value.As<std::string>();
        if (text.empty()) value.Fail("is empty");
        if (english) {
            auto en = english->texts.find(key);
            // Fail must leave the function by throwing, as the next line dereferences en.
            if (en == english->texts.end()) value.Fail("is not a key of strings.en.json");
            if (Placeholders(en->second) != Placeholders(text))
                value.Fail("does not use the same placeholders as in strings.en.json");
        }
        t.texts.emplace(key, text);
    }
    // The loop above refuses keys that English lacks; this one refuses a table that lacks a key of
    // English. Together they force equal key sets.
    if (english)
        for (const auto& [key, text] : english->texts)
            if (!t.texts.count(key)) strings.Fail("lacks \"" + key + "\", which strings.en.json has");
    return t;
}

Languages::Catalog Languages::Read(const DataNode& n, const LoadContext& context) {
    n.CheckFields({"tables", "settingKey"});
    Catalog c;
    c.settingKey = ReadName(n, "settingKey");
    const DataNode list = n.Child("tables");
    std::vector<std::string> codes;
    for (const DataNode& e : list.Elements()) {
        const auto code = e.As<std::string>();
        if (!std::regex_match(code, std::regex("[a-z]{2}(-[A-Z]{2})?"))) e.Fail("must be a code like \"de\" or \"pt-BR\"");
        for (const auto& seen : codes)
            if (seen == code) e.Fail("\"" + code + "\" is listed twice");
        codes.push_back(code);
    }
    if (codes.empty() || codes[0] != "en") list.Fail("must list \"en\" first: English is the key set");
    for (const auto& code : codes) {
        const DataNode table = DataFile::Load(context.assetRoot + "/data/strings." + code + ".json").Root();
        // The list is empty only on the first pass, so English is read with null and the others
        // against it. ReadTable is done with the pointer before push_back can move the tables.
        c.tables.push_back(ReadTable(table, code, c.tables.empty() ? nullptr : &c.tables[0]));
    }
    return c;
}

// Each locale gets both passes before the next one is tried, so the language of an earlier locale
// beats an exact match of a later one. With tables en and pt-BR, the locales pt-PT, en give 1, not
// 0.
size_t Languages::ForLocales(const Catalog& catalog, const std::vector<std::string>& locales) {
    for (const auto& locale : locales) {
        for (size_t i = 0; i < catalog.tables.size(); ++i)
            if (catalog.tables[i].code == locale) return i;
        for (size_t i = 0; i < catalog.tables.size(); ++i)
            if (LanguageOf(catalog.tables[i].code) == LanguageOf(locale)) return i;
    }
    return 0;
}

size_t Languages::Chosen(const Catalog& catalog) {
    const Settings& s = Settings::Shared();
    const int stored = s.GetInt(catalog.settingKey, 0);
    // The setting counts from 1, the tables from 0: a stored 2 gives index 1. Testing for a
    // positive value first keeps a negative one from turning into a huge size_t.
    if (stored > 0 && static_cast<size_t>(stored) <= catalog.tables.size()) return static_cast<size_t>(stored - 1);
    if (stored != 0)
        Log::Warning(s.FilePath().string() + ": \"" + catalog.settingKey + "\" is " + std::to_string(stored) +
                     ", which names no language (0 to " + std::to_string(catalog.tables.size()) +
                     "); following the system's language");
    return ForLocales(catalog, Device::PreferredLocales());
}

void Languages::Use(Catalog catalog) {
    if (catalog.tables.empty()) throw std::invalid_argument("Languages::Use: a catalog without tables");
    loaded = std::move(catalog);
    Strings::Use(loaded.tables[Chosen(loaded)]);
}

const Languages::Catalog& Languages::Loaded() { return loaded; }

int Languages::Setting() {
    const int stored = Settings::Shared().GetInt(loaded.settingKey, 0);
    // Reports 0 for a value that names no table, in line with Chosen, which then follows the
    // system.
    return stored >= 0 && static_cast<size_t>(stored) <= loaded.tables.size() ? stored : 0;
}

// The setting must be stored before Chosen runs, since Chosen reads it back from Settings. The
// callback comes last, so it already finds the new table in use; it also runs when the same table
// is chosen again.
void Languages::Choose(int setting) {
    Settings& s = Settings::Shared();
    s.SetInt(loaded.settingKey, setting);
    s.Save();
    Strings::Use(loaded.tables[Chosen(loaded)]);
    if (onChange) onChange();
}

// There is one slot: a new callback replaces the earlier one.
void Languages::OnChange(std::function<void()> reread) { onChange = std::move(reread); }

std::string Languages::CheckKey(const DataNode& value) {
    const auto key = value.As<std::string>();
    // Before any strings are loaded there is nothing to check against, so the key passes
    // unchecked.
    if (Strings::Loaded() && !Strings::Has(key)) value.Fail("no text \"" + key + "\" in strings.en.json");
    return key;
}

std::string Languages::ReadKey(const DataNode& object, std::string_view field) { return CheckKey(object.Child(field)); }

std::string Languages::ReadText(const DataNode& object, std::string_view field) {
    return Strings::Get(ReadKey(object, field));
}

}  // namespace marimo

#pragma once
// The languages the game speaks: `languages.json` lists the string tables
// (`strings.<code>.json`) in the order the settings show them. English is the key set: every
// other table must hold exactly its keys, with the same placeholders, or the game refuses it
// naming the file and the key. The language in use follows the stored setting, else the
// system's preferred locales, else English.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/DataNode.h"
#include "platform/core/Strings.h"

namespace marimo {

class LoadContext;

class Languages {
public:
    static constexpr const char* FILE_NAME = "data/languages.json";

    struct Catalog {
        std::vector<StringTable> tables;  // English first
        std::string settingKey;           // settings' int: 0 follows the system, i the i-th table
    };

    // The "languages" section, then every table it lists from the context's asset folder, each
    // checked; DataError on any fault.
    static Catalog Read(const DataNode& languages, const LoadContext& context);
    // One table's file on its own, checked against `english` (null for English itself).
    static StringTable ReadTable(const DataNode& root, const std::string& code, const StringTable* english);

    // The table for the preferred locales, most preferred first: an exact match ("pt-BR"), else
    // the first table of the same language ("pt-PT" reads "pt-BR"); English when none fits.
    static size_t ForLocales(const Catalog& catalog, const std::vector<std::string>& locales);
    // The table the stored setting picks, or the system's when it says to follow it. A value
    // naming no table is reported once and the system's is used; the stored value is kept.
    static size_t Chosen(const Catalog& catalog);

    // Puts the catalog's chosen table in use; remembers the catalog for the settings.
    static void Use(Catalog catalog);
    static const Catalog& Loaded();
    // Stores the choice (0: follow the system) and puts its table in use.
    static void Choose(int setting);
    static int Setting();
    // Called after Choose puts another table in use (the content re-reads its texts).
    static void OnChange(std::function<void()> reread);

    // A field of a screen's data file that names a text: the key must be in the tables.
    static std::string ReadKey(const DataNode& object, std::string_view field);
    static std::string CheckKey(const DataNode& value);
    // The same field's text in the language in use.
    static std::string ReadText(const DataNode& object, std::string_view field);
};

}  // namespace marimo

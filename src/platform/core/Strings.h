#pragma once
// The player's texts by key, in the language in use, with that language's number separators.
// The game loads a table per language and puts one in use; screens ask for texts by key.
// Every key asked for is remembered, so a test can find keys that no screen shows.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace marimo {

struct StringTable {
    std::string code;              // "en", "pt-BR"
    std::string name;              // the language's own name: "Deutsch"
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    std::map<std::string, std::string, std::less<>> texts;
};

class Strings {
public:
    // Puts `table` in use (and its separators into Format's "{0:n0}").
    static void Use(StringTable table);
    static const StringTable& Current();
    static bool Has(std::string_view key);
    // Whether any table is in use.
    static bool Loaded();
    // The text for `key`; std::out_of_range naming the key and language when the table lacks it.
    // With no table in use at all (a test world that reads one screen's data) it is the key.
    static const std::string& Get(std::string_view key);
    // Every key Get was asked for since the application started.
    static const std::set<std::string, std::less<>>& Asked();
};

}  // namespace marimo

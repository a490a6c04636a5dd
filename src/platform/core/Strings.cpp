/*
 * Holds one table of texts for the process and looks texts up in it by key. Use swaps the table
 * in, Get answers from it and records the key, and a class reset empties both.
 */
#include "platform/core/Strings.h"

#include <stdexcept>

#include "platform/core/ClassState.h"
#include "platform/core/Format.h"

namespace marimo {

namespace {
StringTable current;
std::set<std::string, std::less<>> asked;
const ClassReset stringsReset([] {
    current = {};
    asked.clear();
});
}  // namespace

void Strings::Use(StringTable table) {
    // Read before the move below, which may empty the table's strings.
    SetNumberSeparators(table.groupSeparator, table.decimalSeparator);
    current = std::move(table);
}

bool Strings::Loaded() { return !current.texts.empty(); }

const StringTable& Strings::Current() { return current; }

bool Strings::Has(std::string_view key) { return current.texts.find(key) != current.texts.end(); }

const std::string& Strings::Get(std::string_view key) {
    // Recorded before the lookup, so a key whose lookup throws is in Asked too.
    auto seen = asked.find(key);
    if (seen == asked.end()) seen = asked.emplace(key).first;
    // A world with no table in use (a test of one screen on its own data) shows the keys.
    if (current.texts.empty()) return *seen;
    auto it = current.texts.find(key);
    if (it == current.texts.end())
        throw std::out_of_range("no text \"" + std::string(key) + "\" in the \"" + current.code + "\" strings");
    return it->second;
}

const std::set<std::string, std::less<>>& Strings::Asked() { return asked; }

}  // namespace marimo

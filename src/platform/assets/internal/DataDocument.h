#pragma once
// The parsed contents of a data file, shared by every DataNode taken from it. Private to
// platform/assets: DataNode.h only names these types so the JSON library stays out of game code.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/DataNode.h"

namespace marimo {

// ordered_json keeps members in file order, so walks and messages follow the file.
using DataJson = nlohmann::ordered_json;

struct DataDocument {
    std::string name;
    DataJson root;
};

// A DataValue pointer is only ever a DataJson inside a live DataDocument.
inline const DataJson& AsJson(const DataValue* value) { return *reinterpret_cast<const DataJson*>(value); }
inline const DataValue* AsValue(const DataJson& json) { return reinterpret_cast<const DataValue*>(&json); }

// The path step for a member: ".name" when the key is a plain identifier, ["key"] otherwise.
std::string DataPathStep(std::string_view key);

}  // namespace marimo

/*
 * Gives checked, typed access to one value of a parsed JSON document. A node holds a share of the
 * document, a raw pointer to a value inside it and the path that led there; navigating to a child
 * copies the share and extends the path. The raw pointer is valid only because of that share, so
 * the two must travel together. Conversions happen in the As specialisations, and failed checks
 * end in a DataError that carries the file name and a path.
 */
#include "platform/assets/DataNode.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/assets/internal/DataDocument.h"

namespace marimo {

// Writes a key so that the path stays unambiguous: "attack" becomes .attack, while "max hp" or
// "2x" goes in brackets as a JSON string, with quotes and escapes added by dump. A leading digit
// is enough to force the brackets.
std::string DataPathStep(std::string_view key) {
    const auto identifierChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    const bool plain = !key.empty() && !(key[0] >= '0' && key[0] <= '9') &&
                       std::all_of(key.begin(), key.end(), identifierChar);
    if (plain) return "." + std::string(key);
    return "[" + DataJson(std::string(key)).dump() + "]";
}

// `value` must point into `document`; nothing here checks it.
DataNode::DataNode(std::shared_ptr<const DataDocument> document, const DataValue* value, std::string path)
    : document_(std::move(document)), value_(value), path_(std::move(path)) {}

const std::string& DataNode::File() const { return document_->name; }

bool DataNode::IsObject() const { return AsJson(value_).is_object(); }
bool DataNode::IsArray() const { return AsJson(value_).is_array(); }
bool DataNode::IsNull() const { return AsJson(value_).is_null(); }
bool DataNode::IsString() const { return AsJson(value_).is_string(); }
bool DataNode::IsNumber() const { return AsJson(value_).is_number(); }
bool DataNode::IsBool() const { return AsJson(value_).is_boolean(); }
std::string DataNode::TypeName() const { return AsJson(value_).type_name(); }

void DataNode::Fail(std::string_view problem) const { throw DataError(File(), path_, std::string(problem)); }

// Reports the mismatch at this node's own path. It doesn't return, so code after a type check can
// rely on the type.
void DataNode::FailType(std::string_view expected) const {
    Fail("expected " + std::string(expected) + ", got " + TypeName());
}

const DataNode& DataNode::RequireObject(std::string_view what) const {
    if (!IsObject()) FailType(what.empty() ? "an object" : "an object of " + std::string(what));
    return *this;
}

bool DataNode::Has(std::string_view key) const {
    const DataJson& json = AsJson(value_);
    return json.is_object() && json.find(key) != json.end();
}

DataNode DataNode::ChildNode(std::string_view key, const DataValue* value) const {
    return DataNode(document_, value, path_ + DataPathStep(key));
}

DataNode DataNode::Child(std::string_view key) const {
    const DataJson& json = AsJson(value_);
    if (!json.is_object()) FailType("an object");
    auto found = json.find(key);
    // The error is raised at the path the field would have had, not at this object: a missing
    // "attack" under $.units[2] is reported at $.units[2].attack.
    if (found == json.end()) throw DataError(File(), path_ + DataPathStep(key), "missing field");
    return ChildNode(key, AsValue(*found));
}

DataNode DataNode::Index(std::size_t i) const {
    const DataJson& json = AsJson(value_);
    if (!json.is_array()) FailType("an array");
    const std::string path = path_ + "[" + std::to_string(i) + "]";
    // This test must come before json[i], since the library does not check bounds when indexing a
    // const array. Index(3) on three elements fails at a path ending in [3] and says the array has
    // 3.
    if (i >= json.size()) {
        throw DataError(File(), path, "missing element (the array has " + std::to_string(json.size()) + ")");
    }
    return DataNode(document_, AsValue(json[i]), path);
}

std::size_t DataNode::Size() const {
    const DataJson& json = AsJson(value_);
    // The library reports size 1 for a plain number or string and 0 for null, so without this
    // check a scalar would look like a container.
    if (!json.is_array() && !json.is_object()) FailType("an array or an object");
    return json.size();
}

std::vector<DataNode> DataNode::Elements() const {
    const DataJson& json = AsJson(value_);
    if (!json.is_array()) FailType("an array");
    std::vector<DataNode> nodes;
    nodes.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        nodes.push_back(DataNode(document_, AsValue(json[i]), path_ + "[" + std::to_string(i) + "]"));
    }
    return nodes;
}

std::vector<std::pair<std::string, DataNode>> DataNode::Members() const {
    const DataJson& json = AsJson(value_);
    if (!json.is_object()) FailType("an object");
    std::vector<std::pair<std::string, DataNode>> members;
    members.reserve(json.size());
    for (auto it = json.begin(); it != json.end(); ++it) {
        members.emplace_back(it.key(), ChildNode(it.key(), AsValue(it.value())));
    }
    return members;
}

void DataNode::CheckFields(std::initializer_list<std::string_view> known) const {
    const DataJson& json = AsJson(value_);
    if (!json.is_object()) FailType("an object");
    // Members are checked in file order and the first unknown one throws, so a file with two
    // misspelt fields reports them one run at a time. Known fields that are absent are not noticed
    // here; Child reports those when they are read.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        std::string list;
        for (std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
        throw DataError(File(), path_ + DataPathStep(it.key()),
                        "unknown field (known fields: " + (list.empty() ? std::string("none") : list) + ")");
    }
}

template <>
int DataNode::As<int>() const {
    const DataJson& json = AsJson(value_);
    // Unsigned has to be tested first, because is_number_integer is true for unsigned values too.
    // Read as int64_t, 18446744073709551615 would wrap to -1 and pass the range check below.
    if (json.is_number_unsigned()) {
        const auto v = json.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT_MAX)) Fail("integer " + std::to_string(v) + " is out of range");
        return static_cast<int>(v);
    }
    if (json.is_number_integer()) {
        const auto v = json.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) Fail("integer " + std::to_string(v) + " is out of range");
        return static_cast<int>(v);
    }
    if (json.is_number_float()) {
        // 3.0 is as whole as 3; 2.5 is not an integer.
        const double v = json.get<double>();
        if (std::floor(v) != v) Fail("expected an integer, got number " + json.dump());
        // The range is checked before the cast, since converting a double that int cannot hold is
        // undefined. 1e10 is whole, so it passes the test above and is refused here.
        if (v < INT_MIN || v > INT_MAX) Fail("integer " + json.dump() + " is out of range");
        return static_cast<int>(v);
    }
    FailType("an integer");
}

template <>
double DataNode::As<double>() const {
    const DataJson& json = AsJson(value_);
    // Integers count as numbers, so 3 reads as 3.0; one beyond 2^53 may be rounded to the nearest
    // double.
    if (!json.is_number()) FailType("a number");
    const double v = json.get<double>();
    if (!std::isfinite(v)) Fail("number " + json.dump() + " is out of range");
    return v;
}

template <>
float DataNode::As<float>() const {
    // Reading as double first lets the limit be tested before narrowing: 1e39 is a good double but
    // exceeds FLT_MAX (about 3.4e38) and is refused. Loss of precision is accepted, and a value as
    // tiny as 1e-50 becomes 0.
    const double v = As<double>();
    if (std::fabs(v) > FLT_MAX) Fail("number " + AsJson(value_).dump() + " is out of range for a float");
    return static_cast<float>(v);
}

template <>
bool DataNode::As<bool>() const {
    const DataJson& json = AsJson(value_);
    // Numbers are not taken as truth values: 0 and 1 fail here, only true and false pass.
    if (!json.is_boolean()) FailType("a boolean");
    return json.get<bool>();
}

template <>
std::string DataNode::As<std::string>() const {
    const DataJson& json = AsJson(value_);
    if (!json.is_string()) FailType("a string");
    return json.get<std::string>();
}

}  // namespace marimo

#pragma once
// A read-only view of one value in a loaded data file, with strict typed access: a missing field
// or a value of the wrong type raises a DataError naming the file and this value's JSON path.
// A node keeps its file's contents alive; copying a node is cheap.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/DataError.h"

namespace marimo {

struct DataDocument;  // the parsed file; defined where the JSON library is
struct DataValue;     // one value inside it (opaque here)

class DataNode {
public:
    // This node's place: "$" for the root, then ".key" and "[index]" steps.
    const std::string& Path() const { return path_; }
    // The file name given to DataFile::Load / Parse.
    const std::string& File() const;

    bool IsObject() const;
    bool IsArray() const;
    bool IsNull() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;
    // "object", "array", "string", "number", "boolean" or "null".
    std::string TypeName() const;

    // Whether this is an object with the field (false for anything that is not an object).
    bool Has(std::string_view key) const;

    // The field's value as T: int, float, double, bool or std::string. An int must be a whole
    // number in range; a float or double accepts any number. Missing or wrong type: DataError.
    template <class T>
    T Get(std::string_view key) const;
    // As Get, but `fallback` when the field is absent. A field that is there with the wrong type
    // is still an error: a typo in a value must not silently become the default.
    template <class T>
    T GetOr(std::string_view key, T fallback) const;
    // This node's own value as T (for arrays of numbers or strings).
    template <class T>
    T As() const;

    // The field's node (this must be an object with the field).
    DataNode Child(std::string_view key) const;
    // The element's node (this must be an array longer than i).
    DataNode Index(std::size_t i) const;
    // Number of elements or members; DataError for anything but an array or an object.
    std::size_t Size() const;

    // The elements in order (this must be an array).
    std::vector<DataNode> Elements() const;
    // The members in file order (this must be an object).
    std::vector<std::pair<std::string, DataNode>> Members() const;
    // This node, when it is an object; else "expected an object, got <type>" (with " of <what>"
    // after "object" when `what` is given, naming what the object holds).
    const DataNode& RequireObject(std::string_view what = {}) const;
    // Fails on the first field not in `known`, so a misspelt field name is caught, not ignored.
    void CheckFields(std::initializer_list<std::string_view> known) const;

    // Raises a DataError at this node's path, for problems the caller finds (an unknown kind,
    // a dangling reference, a value out of its allowed range).
    [[noreturn]] void Fail(std::string_view problem) const;

private:
    friend class DataFile;
    DataNode(std::shared_ptr<const DataDocument> document, const DataValue* value, std::string path);

    DataNode ChildNode(std::string_view key, const DataValue* value) const;
    [[noreturn]] void FailType(std::string_view expected) const;

    std::shared_ptr<const DataDocument> document_;
    const DataValue* value_ = nullptr;
    std::string path_;
};

// Defined in DataNode.cpp for these types only.
template <> int DataNode::As<int>() const;
template <> float DataNode::As<float>() const;
template <> double DataNode::As<double>() const;
template <> bool DataNode::As<bool>() const;
template <> std::string DataNode::As<std::string>() const;

template <class T>
T DataNode::Get(std::string_view key) const {
    return Child(key).As<T>();
}

template <class T>
T DataNode::GetOr(std::string_view key, T fallback) const {
    if (!IsObject()) FailType("an object");
    if (!Has(key)) return fallback;
    return Child(key).As<T>();
}

}  // namespace marimo

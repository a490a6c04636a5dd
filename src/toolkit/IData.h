#pragma once
// A record that LocalDB files by its concrete class and its key.

#include <string>

namespace marimo {

class IData {
public:
    virtual ~IData() = default;
    // Unique among the records of one class; read once when the record is filed.
    virtual std::string Key() const = 0;
};

}  // namespace marimo

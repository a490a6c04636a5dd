#pragma once
// A designer data file (assets/data/*.json), parsed strictly: a file that is missing, is not a
// regular file, is larger than MAX_FILE_BYTES, is not valid JSON (a number beyond a double
// included), nests deeper than MAX_DEPTH or repeats a key inside one object raises a DataError
// naming the file and the line and column or the JSON path. Read it through DataNode.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/DataNode.h"

namespace marimo {

class DataFile {
public:
    // Far beyond any real data file; a larger one is a mistake, not data.
    static constexpr std::size_t MAX_FILE_BYTES = 4u << 20;
    // Objects and arrays inside one another; real files stay under ten.
    static constexpr std::size_t MAX_DEPTH = 200;

    // Reads and parses the file; `path` is also the name used in messages.
    static DataFile Load(const std::string& path);
    // Parses text already in memory; `name` stands for the file in messages.
    static DataFile Parse(std::string_view text, const std::string& name);

    const std::string& Name() const;
    DataNode Root() const;

private:
    explicit DataFile(std::shared_ptr<const DataDocument> document) : document_(std::move(document)) {}
    std::shared_ptr<const DataDocument> document_;
};

}  // namespace marimo

#pragma once
// The one error a data asset raises when it is broken: its message names the file and the place
// in it ("assets/data/units.json: $.units[2].attack: expected a number, got string"), so a
// designer can fix it without a debugger. Loading stops at the first one.

#include <stdexcept>
#include <string>

namespace marimo {

class DataError : public std::runtime_error {
public:
    // `where` is a JSON path ("$.units[2]") or a text position ("line 3, column 5"); it may be
    // empty when the whole file is meant.
    DataError(std::string file, std::string where, std::string problem);

    const std::string& File() const { return file_; }
    const std::string& Where() const { return where_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string file_;
    std::string where_;
    std::string problem_;
};

}  // namespace marimo

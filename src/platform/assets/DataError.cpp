/*
 * Joins file, place and problem into one message, leaving out an empty place, and keeps the three
 * parts separately.
 */
#include "platform/assets/DataError.h"

namespace marimo {
namespace {
std::string Compose(const std::string& file, const std::string& where, const std::string& problem) {
    std::string text = file;
    if (!where.empty()) text += ": " + where;
    return text + ": " + problem;
}
}  // namespace

DataError::DataError(std::string file, std::string where, std::string problem)
    : std::runtime_error(Compose(file, where, problem)),
      file_(std::move(file)),
      where_(std::move(where)),
      problem_(std::move(problem)) {}

}  // namespace marimo

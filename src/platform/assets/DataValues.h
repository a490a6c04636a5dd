#pragma once
// Typed readers for the values designer data holds again and again: points, colours, numbers in
// a range, names. Each reads one field of an object node and raises a DataError at the field's
// path (file and JSON path) when it is missing, of the wrong type, or out of its range.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/assets/DataNode.h"
#include "platform/core/Color.h"

namespace marimo {

// [x, y] / [x, y, z]: finite numbers.
glm::vec2 ReadVec2(const DataNode& object, std::string_view field);
glm::vec3 ReadVec3(const DataNode& object, std::string_view field);
// [r, g, b, a], each channel from 0 to 1.
Color ReadColor(const DataNode& object, std::string_view field);
// A number from `lo` to `hi` inclusive (NaN is never in range).
float ReadFloatIn(const DataNode& object, std::string_view field, float lo, float hi);
int ReadIntIn(const DataNode& object, std::string_view field, int lo, int hi);
// A string that is not empty.
std::string ReadName(const DataNode& object, std::string_view field);
// A sprite's name: a file NAME.svg or NAME.png in the sprite folder (SpriteLibrary::Directory),
// so a missing, misspelt or absurd name stops the start instead of a frame of play.
std::string ReadSpriteName(const DataNode& object, std::string_view field);
// The same check on a node that is the name itself (an element of a list of sprites).
std::string SpriteNameOf(const DataNode& value);
// Whether NAME.svg or NAME.png is a file in the sprite folder; never throws.
bool SpriteFileExists(const std::string& name);
// [width, height], both above 0 and at most `max`.
glm::vec2 ReadSize(const DataNode& object, std::string_view field, float max);
// The one named section of a file's root; a stray or misspelt one beside it is refused.
DataNode ReadSection(const DataNode& root, std::string_view name);

}  // namespace marimo

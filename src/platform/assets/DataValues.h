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
// Numbers in a range: every range rule of the game's data, each with one wording. The number
// itself is always finite: a node refuses NaN, infinity and a float beyond its range before any
// rule sees it. T is int, float or double.
//   NumberIn      lo <= v <= hi   "must be from <lo> to <hi>"
//   NumberAbove   v > lo          "must be above <lo>"
//   NumberAtLeast v >= lo         "must be <lo> or more"
//   NumberAtMost  v <= hi         "must be at most <hi>"
//   NumberAboveUpTo lo < v <= hi  "must be above <lo> and at most <hi>"
// Each reads a value node; the Read* forms read an object's field.
template <class T> T NumberIn(const DataNode& value, T lo, T hi);
template <class T> T NumberAbove(const DataNode& value, T lo);
template <class T> T NumberAtLeast(const DataNode& value, T lo);
template <class T> T NumberAtMost(const DataNode& value, T hi);
template <class T> T NumberAboveUpTo(const DataNode& value, T lo, T hi);
template <class T> T ReadIn(const DataNode& object, std::string_view field, T lo, T hi) {
    return NumberIn<T>(object.Child(field), lo, hi);
}
template <class T> T ReadAbove(const DataNode& object, std::string_view field, T lo) {
    return NumberAbove<T>(object.Child(field), lo);
}
template <class T> T ReadAtLeast(const DataNode& object, std::string_view field, T lo) {
    return NumberAtLeast<T>(object.Child(field), lo);
}
template <class T> T ReadAtMost(const DataNode& object, std::string_view field, T hi) {
    return NumberAtMost<T>(object.Child(field), hi);
}
template <class T> T ReadAboveUpTo(const DataNode& object, std::string_view field, T lo, T hi) {
    return NumberAboveUpTo<T>(object.Child(field), lo, hi);
}
inline float ReadFloatIn(const DataNode& object, std::string_view field, float lo, float hi) {
    return ReadIn<float>(object, field, lo, hi);
}
inline int ReadIntIn(const DataNode& object, std::string_view field, int lo, int hi) {
    return ReadIn<int>(object, field, lo, hi);
}
// The rules' wordings, for a rule checked on a value read some other way (a point's parts).
std::string RuleIn(float lo, float hi);
std::string RuleAbove(float lo);
std::string RuleAtLeast(float lo);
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

/*
 * Reads the value shapes that data files share (vectors, colours, bounded numbers, names, sprite
 * names, sizes) and refuses bad ones with a DataError at the offending node. The readers fetch
 * through DataNode, which handles missing fields and wrong types, and then add their own rule.
 * Fixed-length arrays all pass through ReadFinite, and the RuleIn, RuleAbove and RuleAtLeast texts
 * come from the same templates that the number checks use, so the wording stays identical.
 */
#include "platform/assets/DataValues.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/render/Sprite.h"

namespace marimo {

namespace {

// N is deduced from the caller's array, so the array's length is also the exact element count
// demanded of the file. `shape` appears only in the message.
template <size_t N>
void ReadFinite(const DataNode& object, std::string_view field, float (&out)[N], const char* shape) {
    DataNode v = object.Child(field);
    // IsArray comes first because Size also accepts objects: one with two members would otherwise
    // pass as a [x, y].
    if (!v.IsArray() || v.Size() != N) v.Fail(std::string("expected ") + shape);
    for (size_t i = 0; i < N; ++i) {
        out[i] = v.Index(i).As<float>();
        if (!std::isfinite(out[i])) v.Index(i).Fail("must be a finite number");
    }
}

}  // namespace

glm::vec2 ReadVec2(const DataNode& object, std::string_view field) {
    float v[2];
    ReadFinite(object, field, v, "[x, y]");
    return {v[0], v[1]};
}

glm::vec3 ReadVec3(const DataNode& object, std::string_view field) {
    float v[3];
    ReadFinite(object, field, v, "[x, y, z]");
    return {v[0], v[1], v[2]};
}

Color ReadColor(const DataNode& object, std::string_view field) {
    float c[4];
    ReadFinite(object, field, c, "[r, g, b, a]");
    DataNode v = object.Child(field);
    // The floats no longer know their place in the file, so the nodes are fetched again: a third
    // channel of 1.5 is reported at a path ending in [2].
    for (size_t i = 0; i < 4; ++i)
        if (c[i] < 0.0f || c[i] > 1.0f) v.Index(i).Fail("a colour channel is from 0 to 1");
    return {c[0], c[1], c[2], c[3]};
}

namespace {

// A bound as the designer wrote it: a float prints as the float it is ("0.05", not its double).
template <class T>
std::string In(T lo, T hi) { return fmt::format("must be from {} to {}", lo, hi); }
template <class T>
std::string Above(T lo) { return fmt::format("must be above {}", lo); }
template <class T>
std::string AtLeast(T lo) { return fmt::format("must be {} or more", lo); }

}  // namespace

std::string RuleIn(float lo, float hi) { return In(lo, hi); }
std::string RuleAbove(float lo) { return Above(lo); }
std::string RuleAtLeast(float lo) { return AtLeast(lo); }

// The comparisons are written so that NaN fails each of them, should one ever get past the node.
template <class T>
T NumberIn(const DataNode& value, T lo, T hi) {
    const T v = value.As<T>();
    // Both ends are allowed: with bounds 1 and 5, 1 and 5 pass and 6 fails.
    if (!(v >= lo && v <= hi)) value.Fail(In(lo, hi));
    return v;
}

template <class T>
T NumberAbove(const DataNode& value, T lo) {
    const T v = value.As<T>();
    if (!(v > lo)) value.Fail(Above(lo));
    return v;
}

template <class T>
T NumberAtLeast(const DataNode& value, T lo) {
    const T v = value.As<T>();
    if (!(v >= lo)) value.Fail(AtLeast(lo));
    return v;
}

template <class T>
T NumberAtMost(const DataNode& value, T hi) {
    const T v = value.As<T>();
    if (!(v <= hi)) value.Fail(fmt::format("must be at most {}", hi));
    return v;
}

template <class T>
T NumberAboveUpTo(const DataNode& value, T lo, T hi) {
    const T v = value.As<T>();
    // Only the upper end is included: with bounds 0 and 1, 0 fails and 1 passes.
    if (!(v > lo && v <= hi)) value.Fail(fmt::format("must be above {} and at most {}", lo, hi));
    return v;
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new rule needs a line in the macro, and a new number type needs another use
// of it.
#define MARIMO_NUMBER_RULES(T)                                        \
    template T NumberIn<T>(const DataNode&, T, T);                   \
    template T NumberAbove<T>(const DataNode&, T);                   \
    template T NumberAtLeast<T>(const DataNode&, T);                 \
    template T NumberAtMost<T>(const DataNode&, T);                  \
    template T NumberAboveUpTo<T>(const DataNode&, T, T);
MARIMO_NUMBER_RULES(int)
MARIMO_NUMBER_RULES(float)
MARIMO_NUMBER_RULES(double)
#undef MARIMO_NUMBER_RULES

std::string ReadName(const DataNode& object, std::string_view field) {
    auto s = object.Get<std::string>(field);
    // Get has already proved the field is there and is a string, so Child is called only to put
    // the field's path in the message.
    if (s.empty()) object.Child(field).Fail("must not be empty");
    return s;
}

bool SpriteFileExists(const std::string& name) {
    // A plain file name in the folder: no way out of it through separators.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return false;
    const std::filesystem::path dir = SpriteLibrary::Directory();
    std::error_code ec;
    // Either extension is enough: "hero" is found as hero.svg or hero.png. With the error code, a
    // failed lookup counts as no file instead of throwing.
    return std::filesystem::is_regular_file(dir / (name + ".svg"), ec) ||
           std::filesystem::is_regular_file(dir / (name + ".png"), ec);
}

std::string SpriteNameOf(const DataNode& value) {
    auto name = value.As<std::string>();
    // Tested separately because SpriteFileExists also refuses an empty name, which would then be
    // reported as a missing sprite.
    if (name.empty()) value.Fail("must not be empty");
    if (!SpriteFileExists(name)) {
        // An absurd name is shown cut, so the message stays one readable line.
        const std::string shown = name.size() > 80 ? name.substr(0, 80) + "..." : name;
        value.Fail("no sprite named \"" + shown + "\" in " + SpriteLibrary::Directory());
    }
    return name;
}

std::string ReadSpriteName(const DataNode& object, std::string_view field) { return SpriteNameOf(object.Child(field)); }

glm::vec2 ReadSize(const DataNode& object, std::string_view field, float max) {
    glm::vec2 v = ReadVec2(object, field);
    // `max` limits each side, not the area: with max 4, [4, 0.5] passes and [5, 1] fails. The
    // error names the whole field, not one side.
    if (!(v.x > 0.0f && v.y > 0.0f && v.x <= max && v.y <= max))
        object.Child(field).Fail(fmt::format("both sides must be above 0 and at most {}", max));
    return v;
}

DataNode ReadSection(const DataNode& root, std::string_view name) {
    // The root may hold this one field and nothing else. Checking before Child means a misspelt
    // section name is reported as an unknown field, with the right name listed, rather than as a
    // missing one.
    root.CheckFields({name});
    return root.Child(name);
}

}  // namespace marimo

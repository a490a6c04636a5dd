#pragma once
// Names for enums, and lookups by name ignoring letter case.
//
// C++ cannot list an enum's names, so the enum's owner writes them once beside the enum, in
// value order, for an enum whose values run 0, 1, 2, ...:
//
//     enum class Team { Player, Enemy };
//     template <> struct EnumNames<Team> {
//         static constexpr std::array<std::string_view, 2> names{"Player", "Enemy"};
//     };
//
// Names that differ only in letter case are refused (std::logic_error at first use).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"
#include "toolkit/TypeName.h"

namespace marimo {

template <class T>
struct EnumNames;  // one per enum used with EnumUtil, beside the enum

template <class T>
class EnumUtil {
    static_assert(std::is_enum_v<T>, "EnumUtil needs an enum type");

public:
    static constexpr std::size_t Count() { return std::size(EnumNames<T>::names); }

    // The names, ordered by value.
    static std::vector<std::string> GetKeys() {
        return std::vector<std::string>(std::begin(EnumNames<T>::names), std::end(EnumNames<T>::names));
    }
    // The values, in the same order.
    static std::vector<T> GetValues() {
        std::vector<T> values;
        for (std::size_t i = 0; i < Count(); ++i) values.push_back(FromIndex(i));
        return values;
    }
    // Whether a value has this name, ignoring case.
    static bool Contains(std::string_view value) { return Find(value).has_value(); }
    // The value with this name, ignoring case; std::out_of_range naming the name when none.
    static T Convert(std::string_view value) {
        if (auto found = Find(value)) return *found;
        throw std::out_of_range(TypeName::Of<T>() + " has no value named \"" + std::string(value) + "\"");
    }
    // true and the value when the name exists; false and defaultVal when it does not or when
    // no name is given.
    static bool TryConvert(std::optional<std::string_view> value, T& ret, T defaultVal) {
        std::optional<T> found = value ? Find(*value) : std::nullopt;
        ret = found.value_or(defaultVal);
        return found.has_value();
    }
    // A named value drawn uniformly with the global Random.
    static T GetRandom() {
        static_assert(Count() > 0, "an enum used with EnumUtil needs at least one name");
        return FromIndex(Random::Source().Below(static_cast<uint32_t>(Count())));
    }
    // The value's name; a value without one (a cast number) gives its number.
    static std::string ToString(T value) {
        const auto number = static_cast<long long>(static_cast<std::underlying_type_t<T>>(value));
        if (number >= 0 && static_cast<unsigned long long>(number) < Count()) {
            return std::string(EnumNames<T>::names[static_cast<std::size_t>(number)]);
        }
        return std::to_string(number);
    }

private:
    static T FromIndex(std::size_t i) { return static_cast<T>(static_cast<std::underlying_type_t<T>>(i)); }

    static std::string Fold(std::string_view name) {
        std::string folded(name);
        for (char& c : folded) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return folded;
    }

    // Built once per enum, at first use.
    static const std::unordered_map<std::string, T>& Dict() {
        static const std::unordered_map<std::string, T> dict = [] {
            static_assert(Count() > 0, "an enum used with EnumUtil needs at least one name");
            std::unordered_map<std::string, T> built;
            for (std::size_t i = 0; i < Count(); ++i) {
                if (!built.emplace(Fold(EnumNames<T>::names[i]), FromIndex(i)).second) {
                    throw std::logic_error(TypeName::Of<T>() + ": the name \"" +
                                           std::string(EnumNames<T>::names[i]) +
                                           "\" differs from an earlier one only in letter case");
                }
            }
            return built;
        }();
        return dict;
    }

    static std::optional<T> Find(std::string_view name) {
        const auto& dict = Dict();
        auto found = dict.find(Fold(name));
        if (found == dict.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace marimo

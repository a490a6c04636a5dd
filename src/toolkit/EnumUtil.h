#pragma once
// Names for enums, and lookups by name ignoring letter case.
//
// C++ cannot list an enum's names, so the enum's owner writes them once beside the enum. For an
// enum whose values run 0, 1, 2, ... the names alone, in value order:
//
//     enum class Team { Player, Enemy };
//     template <> struct EnumNames<Team> {
//         static constexpr std::array<std::string_view, 2> names{"Player", "Enemy"};
//     };
//
// Any other enum also lists each name's value, in the same order as the names:
//
//     enum class Rank { Low = 10, High = 20, Top = 5 };
//     template <> struct EnumNames<Rank> {
//         static constexpr std::array<std::string_view, 3> names{"Low", "High", "Top"};
//         static constexpr std::array<Rank, 3> values{Rank::Low, Rank::High, Rank::Top};
//     };
//
// Names that differ only in letter case are refused (std::logic_error at first use).

#include <algorithm>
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
        std::vector<std::string> keys;
        for (std::size_t i : Order()) keys.emplace_back(EnumNames<T>::names[i]);
        return keys;
    }
    // The values, in the same order.
    static std::vector<T> GetValues() {
        std::vector<T> values;
        for (std::size_t i : Order()) values.push_back(ValueAt(i));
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
        return ValueAt(Random::Source().Below(static_cast<uint32_t>(Count())));
    }
    // The value's name (the first listed when several share it); a value without one (a cast
    // number) gives its number.
    static std::string ToString(T value) {
        for (std::size_t i = 0; i < Count(); ++i) {
            if (ValueAt(i) == value) return std::string(EnumNames<T>::names[i]);
        }
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<T>>(value)));
    }

private:
    static constexpr bool LISTS_VALUES = requires { EnumNames<T>::values; };

    static T ValueAt(std::size_t i) {
        if constexpr (LISTS_VALUES) {
            static_assert(std::size(EnumNames<T>::values) == std::size(EnumNames<T>::names),
                          "EnumNames lists one value per name");
            return EnumNames<T>::values[i];
        } else {
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(i));
        }
    }

    // Indices of the names, ordered by value (listing order among equal values).
    static const std::vector<std::size_t>& Order() {
        static const std::vector<std::size_t> order = [] {
            std::vector<std::size_t> built(Count());
            for (std::size_t i = 0; i < built.size(); ++i) built[i] = i;
            std::stable_sort(built.begin(), built.end(), [](std::size_t a, std::size_t b) {
                using U = std::underlying_type_t<T>;
                return static_cast<U>(ValueAt(a)) < static_cast<U>(ValueAt(b));
            });
            return built;
        }();
        return order;
    }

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
                if (!built.emplace(Fold(EnumNames<T>::names[i]), ValueAt(i)).second) {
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

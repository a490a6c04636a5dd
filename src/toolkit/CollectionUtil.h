#pragma once
// Helpers over lists and sequences used across the game.

#include <cstdint>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <utility>

#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"

namespace marimo {

class CollectionUtil {
public:
    // An element at an index drawn uniformly with the global Random; the empty value of the
    // element type (nullptr, 0, "") when the list is empty, which draws nothing.
    template <std::ranges::sized_range List>
    static std::ranges::range_value_t<List> GetRandom(const List& list) {
        using T = std::ranges::range_value_t<List>;
        const auto count = std::ranges::size(list);
        if (count == 0) return T{};
        if (count > UINT32_MAX) throw std::length_error("CollectionUtil::GetRandom: list too long");
        const auto index = Random::Source().Below(static_cast<uint32_t>(count));
        return *std::ranges::next(std::ranges::begin(list), static_cast<std::ptrdiff_t>(index));
    }

    // Calls action on every element in order. The action must not add or remove elements of
    // the sequence being walked.
    template <class Sequence, class Action>
    static void Foreach(Sequence&& sequence, Action&& action) {
        for (auto&& element : sequence) action(element);
    }
};

}  // namespace marimo

#pragma once
// The side a fighting unit is on. The opponents of a unit are the units of the other side
// (EnumExtension::Inverse).

#include <array>
#include <string_view>

#include "toolkit/EnumUtil.h"

namespace marimo {

enum class Team { Player = 0, Enemy = 1 };

template <>
struct EnumNames<Team> {
    static constexpr std::array<std::string_view, 2> names{"Player", "Enemy"};
};

}  // namespace marimo

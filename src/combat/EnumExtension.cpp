/*
 * Swaps the two combat sides. The switch has no default, so a value outside both cases leaves it
 * and reaches the throw.
 */
#include "combat/EnumExtension.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace marimo {

Team EnumExtension::Inverse(Team team) {
    switch (team) {
        case Team::Player: return Team::Enemy;
        case Team::Enemy: return Team::Player;
    }
    throw std::out_of_range("team: no inverse for the value " +
                            std::to_string(static_cast<std::underlying_type_t<Team>>(team)));
}

}  // namespace marimo

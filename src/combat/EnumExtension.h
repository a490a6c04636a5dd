#pragma once
// Helpers on the combat enums.

#include "combat/Team.h"

namespace marimo {

class EnumExtension {
public:
    // The other side. A value that is neither Player nor Enemy (a cast number) throws
    // std::out_of_range naming "team".
    static Team Inverse(Team team);
};

}  // namespace marimo

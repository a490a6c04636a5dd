#pragma once
// Readies a world the way the executable does before its first frame: the platform systems,
// every data file (strictly; DataError on the first problem), the flow
// host (a development run: analytics only logged) and the game's scenes. Load a scene after.

#include <memory>
#include <string>

namespace marimo {

struct GameContent;
class World;

class GameBoot {
public:
    static std::shared_ptr<GameContent> Prepare(World& world, const std::string& assetRoot);
};

}  // namespace marimo

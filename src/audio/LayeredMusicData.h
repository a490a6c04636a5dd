#pragma once
// A piece of music in layers (assets/data/music.json): files of one length and tempo, from
// calm to intense, played together and cross-faded by how hard the fight is.
//
//   { "pieces": { "play": { "layers": ["sounds/play_calm.ogg", ...], "startLayer": 0,
//       "fadeInSeconds": 2, "crossFadeSeconds": 2.5, "holdSeconds": 4,
//       "senseEverySeconds": 0.25, "nearRadius": 4, "enemiesForLayer": [0, 2, 7],
//       "levelUpLayer": 2, "levelUpSeconds": 5, "baseCompletedLayer": 2,
//       "baseCompletedSeconds": 6, "lastMarimoLayer": 2 } } }
//
// enemiesForLayer[i]: enemies within nearRadius of a marimo that call for layer i (rising).
// A level-up or a completed base calls for its layer for that many seconds; the last marimo
// standing calls for lastMarimoLayer. The loudest call wins at once; a calmer one waits
// holdSeconds. Fades run in real time. Any problem raises a DataError naming file and path;
// each layer file is opened (header only) so a missing or broken one is named at load.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace marimo {

class DataNode;
class LoadContext;

struct LayeredMusicData {
    static constexpr const char* FILE_NAME = "data/music.json";

    std::string name;
    std::vector<std::shared_ptr<AudioClip>> layers;  // streamed clips, calm first
    int startLayer = 0;
    float fadeInSeconds = 2.0f;
    float crossFadeSeconds = 2.5f;
    float holdSeconds = 4.0f;
    float senseEverySeconds = 0.25f;
    float nearRadius = 4.0f;
    std::vector<int> enemiesForLayer;  // one per layer
    int levelUpLayer = 0;
    float levelUpSeconds = 0.0f;
    int baseCompletedLayer = 0;
    float baseCompletedSeconds = 0.0f;
    int lastMarimoLayer = 0;

    // The layer the enemies near the squad call for.
    int LayerForEnemies(int enemiesNear) const;

    // The name a sound cue's "layers" finds it by.
    const std::string& Key() const { return name; }

    // Every piece of the file's "pieces", in file order; layer files are found in the context's
    // asset folder.
    static std::vector<std::shared_ptr<const LayeredMusicData>> Read(const DataNode& pieces,
                                                                     const LoadContext& context);
};

}  // namespace marimo

/*
 * Reads pieces of layered music from data and refuses those the player could not run. ReadPiece
 * loads the layers first, because their number sets the valid range of every layer index and the
 * length of enemiesForLayer. LayeredMusic then indexes its gains by these values without checking
 * them again, so a new layer field needs the same range check here.
 */
#include "audio/LayeredMusicData.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

// The last threshold reached wins: with [0, 2, 7], 5 enemies reach 0 and 2 and give layer 1. Of
// equal thresholds the later layer is taken, and a count below them all gives layer 0.
int LayeredMusicData::LayerForEnemies(int enemiesNear) const {
    int layer = 0;
    for (size_t i = 0; i < enemiesForLayer.size(); ++i)
        if (enemiesNear >= enemiesForLayer[i]) layer = static_cast<int>(i);
    return layer;
}

namespace {

std::shared_ptr<const LayeredMusicData> ReadPiece(const DataNode& node, const std::string& name,
                                                  const std::string& assetRoot) {
    node.CheckFields({"layers", "startLayer", "fadeInSeconds", "crossFadeSeconds", "holdSeconds", "senseEverySeconds",
                      "nearRadius", "enemiesForLayer", "levelUpLayer", "levelUpSeconds", "baseCompletedLayer",
                      "baseCompletedSeconds", "lastMarimoLayer"});
    auto d = std::make_shared<LayeredMusicData>();
    d->name = name;
    const DataNode layers = node.Child("layers");
    // An empty list must stop here: the length check below uses the first layer, and no layer
    // index could be valid.
    if (!layers.IsArray() || layers.Size() < 1) layers.Fail("a piece needs at least one layer file");
    for (const DataNode& layer : layers.Elements()) {
        const std::string rel = layer.As<std::string>();
        const std::filesystem::path relPath(rel);
        // Compares whole path parts, so "sounds/../a.ogg" is refused while a file name that merely
        // contains two dots is accepted.
        if (rel.empty() || relPath.is_absolute() ||
            std::any_of(relPath.begin(), relPath.end(), [](const std::filesystem::path& p) { return p == ".."; }))
            layer.Fail("layer \"" + rel + "\" must be a path inside the asset folder");
        // A clip error is raised again through the layer's node, so the message points to the
        // entry in the data.
        try {
            d->layers.push_back(AudioClip::LoadStreamed((std::filesystem::path(assetRoot) / relPath).string()));
        } catch (const AudioClipError& e) {
            layer.Fail(e.what());
        }
        // Sample count and rate must both match. One second at 44100 Hz and one at 48000 Hz last
        // equally long but are still refused.
        if (d->layers.back()->samples() != d->layers.front()->samples() ||
            d->layers.back()->frequency() != d->layers.front()->frequency())
            layer.Fail("layer \"" + rel + "\" is not as long as the first layer: layers play in step");
    }
    const int count = static_cast<int>(d->layers.size());
    const auto layerIndex = [&](const char* key) {
        const int i = node.Get<int>(key);
        if (i < 0 || i >= count) node.Child(key).Fail("must name a layer, 0 to " + std::to_string(count - 1));
        return i;
    };
    // Fades, holds and call times may be 0: a fade is then immediate and a timed call never takes
    // effect. The sensing interval and the radius, a distance read through the same helper, must
    // be above 0.
    const auto seconds = [&](const char* key, bool positive) {
        return positive ? ReadAbove(node, key, 0.0f) : ReadAtLeast(node, key, 0.0f);
    };
    d->startLayer = layerIndex("startLayer");
    d->fadeInSeconds = seconds("fadeInSeconds", false);
    d->crossFadeSeconds = seconds("crossFadeSeconds", false);
    d->holdSeconds = seconds("holdSeconds", false);
    d->senseEverySeconds = seconds("senseEverySeconds", true);
    d->nearRadius = seconds("nearRadius", true);
    const DataNode enemies = node.Child("enemiesForLayer");
    if (!enemies.IsArray() || static_cast<int>(enemies.Size()) != count)
        enemies.Fail("needs one enemy count per layer (" + std::to_string(count) + ")");
    for (const DataNode& e : enemies.Elements()) {
        const int n = e.As<int>();
        // Equal neighbours pass: [0, 2, 2] is accepted, while [0, 7, 2] fails at its third entry.
        if (n < 0 || (!d->enemiesForLayer.empty() && n < d->enemiesForLayer.back()))
            e.Fail("enemy counts must be 0 or more and rise from layer to layer");
        d->enemiesForLayer.push_back(n);
    }
    d->levelUpLayer = layerIndex("levelUpLayer");
    d->levelUpSeconds = seconds("levelUpSeconds", false);
    d->baseCompletedLayer = layerIndex("baseCompletedLayer");
    d->baseCompletedSeconds = seconds("baseCompletedSeconds", false);
    d->lastMarimoLayer = layerIndex("lastMarimoLayer");
    return d;
}

}  // namespace

std::vector<std::shared_ptr<const LayeredMusicData>> LayeredMusicData::Read(const DataNode& pieces,
                                                                            const LoadContext& context) {
    // One bad piece raises out of the loop, so the caller gets either the whole list or none of
    // it.
    std::vector<std::shared_ptr<const LayeredMusicData>> out;
    for (const auto& [name, node] : pieces.Members()) out.push_back(ReadPiece(node, name, context.assetRoot));
    return out;
}

}  // namespace marimo

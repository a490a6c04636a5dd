#pragma once
// The shipped physics layers, read and applied, for tests that build templates without loading
// the whole game: shots, hitboxes and items stand on layers that must exist first.

#include "content/PhysicsLayers.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"

namespace marimo::testing {

inline PhysicsLayersData ApplyShippedLayers() {
    const DataFile file = DataFile::Load(AssetLoader::DefaultRoot() + "/" + PhysicsLayersData::FILE_NAME);
    PhysicsLayersData layers = PhysicsLayersData::Read(file.Root().Child(PhysicsLayersData::SECTION));
    layers.Apply();
    return layers;
}

}  // namespace marimo::testing

#pragma once
// The string tables of an asset folder in use, read as the game's load reads them (the data
// catalog's languages.json, then the tables it lists).
//
// Header only: marimo_testing sits below the game's libraries.

#include <string>

#include "content/Languages.h"
#include "support/CatalogRead.h"

namespace marimo {

inline Languages::Catalog ReadLanguages(const std::string& assetRoot) {
    return ReadCatalogFile<Languages>(assetRoot, "languages.json", LoadContext(assetRoot));
}

inline void UseLanguages(const std::string& assetRoot) { Languages::Use(ReadLanguages(assetRoot)); }

}  // namespace marimo

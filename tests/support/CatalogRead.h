#pragma once
// Tests and benchmarks read a data file as the game does: the section the data catalog names
// for that file (or the whole root for a whole-file entry), through the type's one Read.
//
//   auto enemies = ReadCatalogFile<EnemyKindData>(root, "enemies.json", context);
//   auto methods = ReadCatalogRoot<AttackMethod>(DataFile::Parse(text).Root(), "attack_methods.json");
//
// Header only: marimo_testing sits below the game's libraries.

#include <stdexcept>
#include <string>
#include <string_view>

#include "content/DataCatalog.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

// The part of `root` the catalog entry for `file` reads ("enemies.json": the "enemies" member,
// a stray member beside it refused).
inline DataNode CatalogSection(const DataNode& root, std::string_view file) {
    const DataCatalogEntry* entry = FindDataCatalogEntry(file);
    if (!entry) throw std::logic_error("no data catalog entry for " + std::string(file));
    return entry->section ? ReadSection(root, entry->section) : root;
}

// A context whose lookups are what `providers` give (a SoundCueLibrary's cues, ...), as the
// files read before give them in the game's load.
template <class... Providers>
LoadContext ContextWith(const Providers&... providers) {
    LoadContext context;
    (providers.ProvideTo(context), ...);
    return context;
}

// T read from a root (parsed text, a file of the test's own) as the catalog's `file`.
template <class T>
auto ReadCatalogRoot(const DataNode& root, std::string_view file, const LoadContext& context = {}) {
    return T::Read(CatalogSection(root, file), context);
}

// T read from the file at `path` as the catalog's `file`.
template <class T>
auto ReadCatalogPath(const std::string& path, std::string_view file, const LoadContext& context = {}) {
    const DataFile data = DataFile::Load(path);
    return ReadCatalogRoot<T>(data.Root(), file, context);
}

// T read from `assetRoot`/data/`file`.
template <class T>
auto ReadCatalogFile(const std::string& assetRoot, std::string_view file, const LoadContext& context = {}) {
    return ReadCatalogPath<T>(assetRoot + "/data/" + std::string(file), file, context);
}

}  // namespace marimo

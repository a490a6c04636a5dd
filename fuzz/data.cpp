// Every data file of the catalog (content/DataCatalog.h), read as the game reads it. The file is
// chosen at start by MARIMO_FUZZ_DATA ("enemies" or "enemies.json"); the files before it in the
// catalog are read from the shipped data first, so the references it holds resolve as in the
// game. MARIMO_FUZZ_DATA=list prints the catalog's files that have a reader and exits.
#include <cstdio>

#include "FuzzSupport.h"
#include "content/DataCatalog.h"
#include "content/GameContent.h"
#include "platform/assets/DataError.h"

using namespace marimo;

namespace {

const DataCatalogEntry* entry = nullptr;
LoadContext* context = nullptr;
GameContent* content = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* chosen = std::getenv("MARIMO_FUZZ_DATA");
    std::string name = chosen ? chosen : "";
    if (name == "list") {
        for (const auto& e : DataCatalog())
            if (e.read) std::printf("%s\n", e.file);
        std::exit(0);
    }
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) name += ".json";
    entry = FindDataCatalogEntry(name);
    if (!entry || !entry->read) {
        std::fprintf(stderr, "fuzz_data: MARIMO_FUZZ_DATA=%s names no data file with a reader (MARIMO_FUZZ_DATA=list)\n",
                     chosen ? chosen : "");
        std::exit(2);
    }
    // The shipped files before it, outside any guard: a problem there must stop the run, not make
    // every input look rejected. Both live for the whole run.
    context = new LoadContext(fuzz::FastAssets());
    content = new GameContent();
    for (const auto& e : DataCatalog()) {
        if (&e == entry) break;
        ReadDataCatalogEntry(e, *context, *content);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        // A reader replaces only its own part of the content, which no file before it uses.
        ReadDataCatalogEntry(*entry, DataFile::Parse(fuzz::Text(data, size), std::string("data/") + entry->file),
                             *context, *content);
    } catch (const DataError&) {
    }
    return 0;
}

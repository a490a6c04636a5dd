#pragma once
// Every designer data file the game has, with the section of its root a reader takes and the
// reader itself. The game's load walks it in order (a file may refer to what the files before
// it hold: unit kinds, attack methods, sound cues, the battlefield), and so do the broken-data
// test (cmake/tests/BreakData.cmake, one test per file) and the data fuzz target (fuzz/data.cpp).
//
// A new data file is one line here. The build reads the file names off the table's lines
// (cmake/ExecutableTests.cmake), so each entry stays on a line that starts with {"<name>.json",
// and a JSON file in assets/data/ with no line here stops the configure step.

#include <string_view>
#include <vector>

#include "platform/assets/DataFile.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

struct GameContent;

struct DataCatalogEntry {
    // When the game reads the file.
    enum class When {
        Start,    // at start, by GameContent::Load, in catalog order
        Screens,  // at start and again after a change of language (the screens' texts)
        Boot,     // by the boot before the content, through the owner's own entry point (the
                  // display, before the window opens); the reader here is the same one, so the
                  // fuzz target reads it as the game does
        Owner,    // by the part that owns it (the string tables, through languages.json): listed
                  // so the broken-data test breaks it too; it has no reader here
    };
    using Reader = void (*)(const DataNode& section, LoadContext& context, GameContent& content);

    const char* file;     // under data/
    const char* section;  // the root's one member the reader takes; null: the reader takes the root
    When when;
    Reader read;  // reads into `content` and provides what later files look up; null for Owner
};

// In load order.
const std::vector<DataCatalogEntry>& DataCatalog();
// The entry for a file name under data/ ("enemies.json"), or null.
const DataCatalogEntry* FindDataCatalogEntry(std::string_view file);

// Reads one entry from `file`: its section (a stray member beside it refused) or its root,
// through its reader. Throws DataError on the first problem.
void ReadDataCatalogEntry(const DataCatalogEntry& entry, const DataFile& file, LoadContext& context,
                          GameContent& content);
// The same from the file in the context's asset folder.
void ReadDataCatalogEntry(const DataCatalogEntry& entry, LoadContext& context, GameContent& content);

}  // namespace marimo

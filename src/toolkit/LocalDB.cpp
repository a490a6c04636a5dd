/*
 * Files shared records in one static table with a shelf per concrete class. Initialize fills the
 * shelves, and the header's typed queries read them by class and then by key or in filing order.
 * Clear empties the whole table, and the class reset runs it too.
 */
#include "toolkit/LocalDB.h"

#include "platform/core/ClassState.h"

#include <stdexcept>

#include "toolkit/TypeName.h"

namespace marimo {

std::unordered_map<std::type_index, LocalDB::Shelf>& LocalDB::Table() {
    static std::unordered_map<std::type_index, Shelf> table;
    return table;
}

// Data is loaded once per run: a new world (application start) loads it afresh.
static const ClassReset localDbReset([] { LocalDB::Clear(); });

LocalDB::Shelf& LocalDB::ShelfOf(std::type_index type) { return Table()[type]; }

const LocalDB::Shelf* LocalDB::FindShelf(std::type_index type) {
    auto& table = Table();
    auto found = table.find(type);
    return found == table.end() ? nullptr : &found->second;
}

void LocalDB::Initialize(const std::vector<std::shared_ptr<IData>>& dataList) {
    for (std::size_t i = 0; i < dataList.size(); ++i) {
        const std::shared_ptr<IData>& record = dataList[i];
        if (!record) throw std::invalid_argument("LocalDB::Initialize: record " + std::to_string(i) + " is null");
        // typeid on a reference to a polymorphic object gives its concrete class, not IData.
        const IData& data = *record;
        const std::type_index type(typeid(data));
        std::string key = record->Key();
        Shelf& shelf = ShelfOf(type);
        if (shelf.byKey.count(key) != 0) {
            throw std::runtime_error("LocalDB::Initialize: duplicate key \"" + key + "\" for " + TypeName::Of(type) +
                                     " (record " + std::to_string(i) + ")");
        }
        // The size before the push is the new record's position: 0 for the first. Records and keys
        // must grow together.
        shelf.byKey.emplace(key, shelf.records.size());
        shelf.records.push_back(record);
        shelf.keys.push_back(std::move(key));
    }
}

void LocalDB::Clear() { Table().clear(); }

}  // namespace marimo

#pragma once
// A typed registry of data records, filed by their concrete class and then by key. A query for a
// base class or an interface finds nothing: records live under their own class only.
// Main thread only; records are shared, not copied.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "toolkit/IData.h"

namespace marimo {

class LocalDB {
public:
    // Files each record in order, adding to what is there. A record whose class already holds
    // its key raises std::runtime_error naming the key and the class, and a null record raises
    // std::invalid_argument; either way the records filed before it stay and the rest are not
    // filed.
    static void Initialize(const std::vector<std::shared_ptr<IData>>& dataList);

    // T's records by key (a copy; empty when T has none).
    template <class T>
    static std::map<std::string, std::shared_ptr<T>> GetDataDictionary() {
        static_assert(std::is_base_of_v<IData, T>, "LocalDB holds IData records");
        std::map<std::string, std::shared_ptr<T>> out;
        const Shelf& shelf = ShelfOf(std::type_index(typeid(T)));
        for (std::size_t i = 0; i < shelf.records.size(); ++i) {
            out.emplace(shelf.keys[i], std::dynamic_pointer_cast<T>(shelf.records[i]));
        }
        return out;
    }
    // T's records in the order they were filed.
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataEnumerable() {
        static_assert(std::is_base_of_v<IData, T>, "LocalDB holds IData records");
        std::vector<std::shared_ptr<T>> out;
        if (const Shelf* shelf = FindShelf(std::type_index(typeid(T)))) {
            out.reserve(shelf->records.size());
            for (const auto& record : shelf->records) out.push_back(std::dynamic_pointer_cast<T>(record));
        }
        return out;
    }
    // T's record with the key, or nullptr.
    template <class T>
    static std::shared_ptr<T> GetData(std::string_view key) {
        static_assert(std::is_base_of_v<IData, T>, "LocalDB holds IData records");
        const Shelf* shelf = FindShelf(std::type_index(typeid(T)));
        if (shelf == nullptr) return nullptr;
        auto found = shelf->byKey.find(std::string(key));
        return found == shelf->byKey.end() ? nullptr : std::dynamic_pointer_cast<T>(shelf->records[found->second]);
    }

    // Forgets every record (tests, a reload of the data).
    static void Clear();

private:
    struct Shelf {
        std::vector<std::shared_ptr<IData>> records;  // in filing order
        std::vector<std::string> keys;                // records[i]'s key
        std::unordered_map<std::string, std::size_t> byKey;
    };
    static std::unordered_map<std::type_index, Shelf>& Table();
    static Shelf& ShelfOf(std::type_index type);
    static const Shelf* FindShelf(std::type_index type);
};

}  // namespace marimo

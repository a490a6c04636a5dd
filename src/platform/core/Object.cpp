/*
 * Hands an object a slot and generation from the shared life table, then moves the generation on
 * at destruction, so a token alive a moment ago no longer matches.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace marimo {

Object::Object() {
    if (!detail::lifeTable) detail::lifeTable = new detail::LifeTable();
    detail::LifeTable& table = *detail::lifeTable;
    if (table.freeSlots.empty()) {
        token_.slot_ = static_cast<uint32_t>(table.generations.size());
        table.generations.push_back(0);
    } else {
        token_.slot_ = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    // A fresh slot gives its first object generation 1; destruction makes it 2 and the next object
    // there gets 3, so a token holding 1 stays dead after reuse.
    uint32_t& generation = table.generations[token_.slot_];
    if (++generation == 0) ++generation;  // 0 means "never given"
    token_.generation_ = generation;
}

Object::~Object() {
    detail::LifeTable& table = *detail::lifeTable;
    // The next generation: every handle to this object reads dead from now on.
    uint32_t& generation = table.generations[token_.slot_];
    if (++generation == 0) ++generation;
    table.freeSlots.push_back(token_.slot_);
}

void ThrowDeadRef(const std::type_info& type, bool wasSet) {
    int status = 0;
    // The demangled name is a malloc buffer, hence std::free as its deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string typeName = status == 0 && name ? name.get() : type.name();
    throw DeadRefError("Ref<" + typeName + "> dereferenced " +
                       (wasSet ? "after its object was destroyed" : "while it was never set"));
}

}  // namespace marimo

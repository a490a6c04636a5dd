/*
 * Builds the error for dereferencing a Ref that reads as null.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace marimo {

void ThrowDeadRef(const std::type_info& type, bool wasSet) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // Falls back to the raw type name when demangling fails, so the message still identifies the
    // type.
    const std::string typeName = status == 0 && name ? name.get() : type.name();
    throw DeadRefError("Ref<" + typeName + "> dereferenced " +
                       (wasSet ? "after its object was destroyed" : "while it was never set"));
}

}  // namespace marimo

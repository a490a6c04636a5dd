/*
 * Field readers that report a bad value at the field it came from, so a data error points to its
 * place in the file.
 */
#include "upgrades/abilities/UpgradeDataRead.h"

#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

std::string ReadSprite(const DataNode& node, const char* field, const LoadContext& context) {
    DataNode value = node.Child(field);
    std::string name = value.As<std::string>();
    if (name.empty()) value.Fail("a sprite name must not be empty");
    // A lookup set in the context replaces the file check entirely; the two are not combined.
    if (!(context.spriteExists ? context.spriteExists(name) : SpriteFileExists(name))) value.Fail("no sprite named \"" + name + "\"");
    return name;
}

DataNode ReadObjectField(const DataNode& node, const char* field, const char* what) {
    return node.Child(field).RequireObject(what);
}

}  // namespace marimo

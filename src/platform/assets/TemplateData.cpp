/*
 * Turns string nodes into Templates and settles each name as early as the world allows: at once,
 * or through a check queued on the world.
 */
#include "platform/assets/TemplateData.h"

#include <string>

namespace marimo {

namespace {
std::string Unknown(const std::string& name) { return "no template named \"" + name + "\""; }
}  // namespace

Template ReadTemplate(const DataNode& node) {
    Template t{node.As<std::string>()};
    if (t.name.empty()) node.Fail("a template name must not be empty");
    if (!World::Exists()) return t;
    World& world = World::Current();
    if (world.HasTemplate(t.name)) return t;
    if (world.FirstSceneLoaded()) node.Fail(Unknown(t.name));
    // The check runs after the node is out of reach, so it copies the name, file and path.
    world.AddLoadCheck([&world, name = t.name, file = node.File(), where = node.Path()] {
        if (!world.HasTemplate(name)) throw DataError(file, where, Unknown(name));
    });
    return t;
}

Template ReadOptionalTemplate(const DataNode& object, std::string_view field) {
    object.RequireObject();
    if (!object.Has(field)) return {};
    return ReadTemplate(object.Child(field));
}

}  // namespace marimo

#pragma once
// The effect kinds one family of effect assets knows (abilities, blessings), and the factory
// that builds an asset from its node by the node's "kind" field. Both families read their kinds
// the same way; only the base class, the table and the wording of the error differ.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/DataNode.h"

namespace marimo {

class LoadContext;

template <class Base>
class EffectKinds {
public:
    using Factory = std::shared_ptr<Base> (*)(const std::string& name, const DataNode& node,
                                              const LoadContext& context);
    struct Entry {
        const char* name;
        Factory make;
    };

    // An entry for kind T, whose static T::FromData(name, node, context) reads one asset.
    template <class T>
    static Entry Kind(const char* name) {
        return {name, [](const std::string& n, const DataNode& node, const LoadContext& context) {
                    return std::shared_ptr<Base>(T::FromData(n, node, context));
                }};
    }

    // `what` names the family in errors ("effect kind", "blessing effect kind").
    EffectKinds(const char* what, std::initializer_list<Entry> kinds) : what_(what), kinds_(kinds) {}

    // In table order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Entry& kind : kinds_) out.emplace_back(kind.name);
        return out;
    }

    // The asset `node` describes: {"kind": "<kind>", ...the kind's fields}. A node that is no
    // object or names an unknown kind raises a DataError listing the known kinds.
    std::shared_ptr<Base> Make(const std::string& name, const DataNode& node, const LoadContext& context) const {
        if (!node.IsObject()) node.Fail("expected an effect object, got " + node.TypeName());
        const std::string kind = node.Get<std::string>("kind");
        for (const Entry& entry : kinds_)
            if (kind == entry.name) return entry.make(name, node, context);
        std::string known;
        for (const Entry& entry : kinds_) known += (known.empty() ? "" : ", ") + std::string(entry.name);
        node.Child("kind").Fail("unknown " + std::string(what_) + " \"" + kind + "\" (known: " + known + ")");
    }

private:
    const char* what_;
    std::vector<Entry> kinds_;
};

}  // namespace marimo

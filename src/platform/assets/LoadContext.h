#pragma once
// What a data file's reader may look up while it reads: the asset folder, and the named assets
// the files read before it provide (unit kinds, attack methods, sound cues, ...). Every reader
// takes one, `Read(const DataNode& section, const LoadContext& context)`.
//
// T must be a complete type where a lookup is provided or used. A lookup is optional: a reader given a context without one keeps the names it reads unchecked
// (tools, tests that build only what they need); with one, a name it does not answer to is a
// dangling reference and the reader raises a DataError at the field.
//
//   LoadContext context{root};
//   context.ProvideAll(unitKinds);                 // by each asset's Key()
//   context.Provide<AudioObject>([&](const std::string& n) { return cues.Find(n); });
//   auto kind = context.Find<ActorBasicData>("Marimo");

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marimo {

class LoadContext {
public:
    template <class T>
    using Lookup = std::function<std::shared_ptr<T>(const std::string& name)>;

    LoadContext() = default;
    explicit LoadContext(std::string assetRoot) : assetRoot(std::move(assetRoot)) {}

    // The folder holding data/, sprites/ and sounds/; empty when the reader is given text alone.
    std::string assetRoot;
    // Whether a template of that name is registered: a check at once, on top of the world's
    // own when loading ends (see TemplateData.h), for tools that read data with no world.
    std::function<bool(const std::string& name)> templateExists;
    // Whether a sprite of that name exists, for readers that take it; unset: the sprite folder
    // is asked (tests put their own names here).
    std::function<bool(const std::string& name)> spriteExists;

    // Assets of type T answer to `lookup` from now on (replacing an earlier one).
    template <class T>
    void Provide(Lookup<T> lookup) {
        lookups_[std::type_index(typeid(T))] = [lookup = std::move(lookup)](const std::string& name) {
            return std::static_pointer_cast<const void>(std::shared_ptr<const T>(lookup(name)));
        };
    }
    // Assets of type T are these, found by their Key(); the list is kept by the context.
    template <class T>
    void ProvideAll(std::vector<std::shared_ptr<T>> list) {
        Provide<T>([list = std::move(list)](const std::string& name) -> std::shared_ptr<T> {
            for (const auto& item : list)
                if (item && item->Key() == name) return item;
            return nullptr;
        });
    }
    // Whether assets of type T can be looked up at all.
    template <class T>
    bool Knows() const {
        return lookups_.count(std::type_index(typeid(T))) != 0;
    }
    // The asset of type T named `name`; null when there is none or no lookup for T.
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) const {
        auto found = lookups_.find(std::type_index(typeid(T)));
        if (found == lookups_.end()) return nullptr;
        // Provide stored a T: the cast gives back exactly what the lookup returned.
        return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(found->second(name)));
    }

    // One shared value of type T that later readers need whole (the battlefield's rectangle).
    template <class T>
    void Set(T value) {
        values_[std::type_index(typeid(T))] = std::make_shared<const T>(std::move(value));
    }
    // The value Set for T, or null.
    template <class T>
    const T* Value() const {
        auto found = values_.find(std::type_index(typeid(T)));
        return found == values_.end() ? nullptr : static_cast<const T*>(found->second.get());
    }

private:
    std::unordered_map<std::type_index, std::function<std::shared_ptr<const void>(const std::string&)>> lookups_;
    std::unordered_map<std::type_index, std::shared_ptr<const void>> values_;
};

}  // namespace marimo

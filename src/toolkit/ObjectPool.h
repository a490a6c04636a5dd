#pragma once
// A keyed pool of scene objects. Each key is registered with a template, how many instances to
// keep ready and three hooks (created, handed out, taken back). Instances carry their key in an
// ObjectPoolKey, so Return needs no key. Idle instances are parked under one layer node.
//
//   pool.Regist("spark").SetPrefab({"spark"}).SetInitialPoolCount(5);
//   pool.Pooling();
//   GameObject* s = pool.Get("spark"); ... pool.Return(s);
//
// The pool owns no instance: it never destroys one and does not track those handed out.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "toolkit/ObjectPoolKey.h"

namespace marimo {

class ObjectPool {
public:
    using Hook = std::function<GameObject*(GameObject*)>;

    class Context {
    public:
        explicit Context(std::string key) : Key(std::move(key)) {}

        std::vector<Ref<GameObject>> Pool;  // idle instances, last returned on top
        std::string Key;
        Template Prefab;
        int InitialPoolCount = 1;
        Hook OnInstantiate = Identity;
        Hook OnGet = DefaultOnGet;
        Hook OnRelease = DefaultOnRelease;

        Context& SetPrefab(Template prefab) { Prefab = std::move(prefab); return *this; }
        Context& SetInitialPoolCount(int value) { InitialPoolCount = value; return *this; }
        // An empty hook is refused (std::invalid_argument naming the key and the hook): it
        // would only fail later, in the middle of a Get or a Return.
        Context& SetOnInstantiate(Hook hook) { OnInstantiate = Checked(std::move(hook), "OnInstantiate"); return *this; }
        Context& SetOnGet(Hook hook) { OnGet = Checked(std::move(hook), "OnGet"); return *this; }
        Context& SetOnRelease(Hook hook) { OnRelease = Checked(std::move(hook), "OnRelease"); return *this; }

        // Idle instances still usable (not destroyed, not marked for destruction).
        int IdleCount() const;

    private:
        Hook Checked(Hook hook, const char* name) const;
    };

    static GameObject* Identity(GameObject* o) { return o; }
    static GameObject* DefaultOnGet(GameObject* o);
    static GameObject* DefaultOnRelease(GameObject* o);

    explicit ObjectPool(Transform* layer) : _layer(layer ? &layer->gameObject() : nullptr) {}

    bool ContainsKey(const std::string& key) const { return _dict.count(key) > 0; }
    // The context of `key`, made with the initial values when the key is new.
    Context& Regist(const std::string& key);
    // Fills every pool up to its InitialPoolCount (never removes).
    ObjectPool& Pooling();
    // Hands out an instance. An unregistered key throws std::out_of_range "'key' is not registered";
    // a key without a template, or whose OnInstantiate gives back null or an instance of another
    // key, throws std::logic_error naming the key.
    GameObject* Get(const std::string& key);
    // The T on the instance Get(key) hands out; null when it has none, and the instance then
    // goes straight back to its pool, since the caller could never return it.
    template <class T>
    T* Get(const std::string& key) {
        GameObject* o = Get(key);
        if (!o) return nullptr;
        if (T* component = o->GetComponent<T>()) return component;
        if (o->GetComponent<ObjectPoolKey>()) Return(o);
        return nullptr;
    }
    // Takes an instance back. Throws std::invalid_argument for an item without ObjectPoolKey,
    // std::out_of_range for an unregistered key, and std::logic_error for an instance that is
    // already idle (refused: a second return would let two callers share one object).
    void Return(GameObject* item);

private:
    void CreateInstance(Context& context);
    static bool IsIdleUsable(const Ref<GameObject>& item);
    static void DropUnusable(Context& context);
    Context& Find(const std::string& key);

    Ref<GameObject> _layer;
    std::map<std::string, std::unique_ptr<Context>> _dict;
    std::vector<Context*> order_;  // registration order, for Pooling
};

}  // namespace marimo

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
        Context& SetOnInstantiate(Hook hook) { OnInstantiate = std::move(hook); return *this; }
        Context& SetOnGet(Hook hook) { OnGet = std::move(hook); return *this; }
        Context& SetOnRelease(Hook hook) { OnRelease = std::move(hook); return *this; }

        // Idle instances still alive.
        int IdleCount() const;
    };

    static GameObject* Identity(GameObject* o) { return o; }
    static GameObject* DefaultOnGet(GameObject* o);
    static GameObject* DefaultOnRelease(GameObject* o);

    explicit ObjectPool(Transform* layer) : layer_(layer ? &layer->gameObject() : nullptr) {}

    bool ContainsKey(const std::string& key) const { return dict_.count(key) > 0; }
    // The context of `key`, made with the initial values when the key is new.
    Context& Regist(const std::string& key);
    // Fills every pool up to its InitialPoolCount (never removes).
    ObjectPool& Pooling();
    // Hands out an instance. An unregistered key throws std::out_of_range "'key' is not registered".
    GameObject* Get(const std::string& key);
    template <class T>
    T* Get(const std::string& key) {
        GameObject* o = Get(key);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Takes an instance back. Throws std::invalid_argument for an item without ObjectPoolKey,
    // std::out_of_range for an unregistered key, and std::logic_error for an instance that is
    // already idle (refused: a second return would let two callers share one object).
    void Return(GameObject* item);

private:
    void CreateInstance(Context& context);
    Context& Find(const std::string& key);

    Ref<GameObject> layer_;
    std::map<std::string, std::unique_ptr<Context>> dict_;
    std::vector<Context*> order_;  // registration order, for Pooling
};

}  // namespace marimo

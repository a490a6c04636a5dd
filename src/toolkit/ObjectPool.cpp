/*
 * Keeps idle scene objects on one stack per key and hands them out again. Regist makes the context
 * with a key's template, count and hooks; Pooling and Get create instances from it when too few
 * are idle. CreateInstance passes each new object through Return, so new and reused ones become
 * idle the same way. The ObjectPoolKey on an object names its stack and tells whether it is idle.
 * A key must be registered, and its template set, before an instance can be made.
 */
#include "toolkit/ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/ObjectPoolKey.h"

namespace marimo {

GameObject* ObjectPool::DefaultOnGet(GameObject* o) {
    if (o) o->SetActive(true);
    return o;
}

GameObject* ObjectPool::DefaultOnRelease(GameObject* o) {
    if (o) o->SetActive(false);
    return o;
}

ObjectPool::Hook ObjectPool::Context::Checked(Hook hook, const char* name) const {
    if (!hook) throw std::invalid_argument("ObjectPool: the " + std::string(name) + " hook of key '" + Key + "' is empty");
    return hook;
}

// Counts without dropping anything, so Pool may hold more entries than this reports.
int ObjectPool::Context::IdleCount() const {
    return static_cast<int>(std::count_if(Pool.begin(), Pool.end(), IsIdleUsable));
}

// An idle instance destroyed by others, or marked to be at the end of this frame, is gone for
// the pool: handing it out would give the caller an object about to vanish.
bool ObjectPool::IsIdleUsable(const Ref<GameObject>& item) { return item && !item->IsPendingDestroy(); }

void ObjectPool::DropUnusable(Context& context) {
    std::erase_if(context.Pool, [](const Ref<GameObject>& r) { return !IsIdleUsable(r); });
}

ObjectPool::Context& ObjectPool::Regist(const std::string& key) {
    auto it = _dict.find(key);
    if (it != _dict.end()) return *it->second;
    auto context = std::make_unique<Context>(key);
    Context& ref = *context;
    _dict.emplace(key, std::move(context));
    // The context sits behind a unique_ptr, so this pointer and the returned reference stay valid
    // as the map grows.
    order_.push_back(&ref);
    return ref;
}

ObjectPool::Context& ObjectPool::Find(const std::string& key) {
    auto it = _dict.find(key);
    if (it == _dict.end()) throw std::out_of_range("'" + key + "' is not registered");
    return *it->second;
}

void ObjectPool::CreateInstance(Context& context) {
    if (!context.Prefab.IsSet())
        throw std::logic_error("ObjectPool: key '" + context.Key + "' has no template (SetPrefab was not called)");
    GameObject& instance = World::Current().Instantiate(context.Prefab);
    auto* poolKey = instance.GetComponent<ObjectPoolKey>();
    if (!poolKey) {
        // Without this the rejected copy would stay in the world, as the pool keeps no reference
        // to it.
        World::Current().Destroy(&instance);
        throw std::invalid_argument("ObjectPool: template '" + context.Prefab.name + "' of key '" + context.Key +
                                    "' has no ObjectPoolKey");
    }
    // Set before the hook and Return, because Return finds the stack by this key.
    poolKey->key = context.Key;
    GameObject* made = context.OnInstantiate(&instance);
    if (!made) throw std::logic_error("ObjectPool: the OnInstantiate hook of key '" + context.Key + "' gave back null");
    Return(made);
}

ObjectPool& ObjectPool::Pooling() {
    for (Context* context : order_) {
        DropUnusable(*context);
        // With a count of 5 and 2 idle, 3 are made; with 7 idle, n is -2 and the loop does
        // nothing.
        int n = context->InitialPoolCount - static_cast<int>(context->Pool.size());
        for (int i = 0; i < n; ++i) CreateInstance(*context);
    }
    return *this;
}

GameObject* ObjectPool::Get(const std::string& key) {
    Context& context = Find(key);
    DropUnusable(context);
    if (context.Pool.empty()) CreateInstance(context);
    // OnInstantiate may give back an object of another key, which lands on that key's stack.
    if (context.Pool.empty())
        throw std::logic_error("ObjectPool::Get: the OnInstantiate hook of key '" + key +
                               "' gave back an instance of another key");
    GameObject* item = context.Pool.back().Get();
    context.Pool.pop_back();
    // Cleared so that a later Return accepts the item instead of refusing it as already idle.
    if (auto* poolKey = item->GetComponent<ObjectPoolKey>()) poolKey->idle_ = false;
    return context.OnGet(item);
}

void ObjectPool::Return(GameObject* item) {
    if (!item) throw std::invalid_argument("ObjectPool::Return: the item is null");
    auto* poolKey = item->GetComponent<ObjectPoolKey>();
    if (!poolKey) throw std::invalid_argument("ObjectPool::Return: '" + item->Name() + "' has no ObjectPoolKey");
    Context& context = Find(poolKey->key);
    // The checks all come before the first change, so a refused item keeps its parent and pose.
    if (poolKey->idle_)
        throw std::logic_error("ObjectPool::Return: '" + item->Name() + "' of key '" + poolKey->key +
                               "' is already in the pool");
    item->transform().SetParent(_layer ? &_layer->transform() : nullptr, false);
    item->transform().SetLocalPosition(glm::vec3(0.0f));
    item->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    item->transform().SetLocalScale(glm::vec3(1.0f));
    // The hook's result is ignored and the item itself is stacked. If the hook throws, the item is
    // neither marked idle nor stacked.
    context.OnRelease(item);
    poolKey->idle_ = true;
    context.Pool.push_back(Ref<GameObject>(item));
}

}  // namespace marimo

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

int ObjectPool::Context::IdleCount() const {
    return static_cast<int>(std::count_if(Pool.begin(), Pool.end(), [](auto& r) { return static_cast<bool>(r); }));
}

ObjectPool::Context& ObjectPool::Regist(const std::string& key) {
    auto it = dict_.find(key);
    if (it != dict_.end()) return *it->second;
    auto context = std::make_unique<Context>(key);
    Context& ref = *context;
    dict_.emplace(key, std::move(context));
    order_.push_back(&ref);
    return ref;
}

ObjectPool::Context& ObjectPool::Find(const std::string& key) {
    auto it = dict_.find(key);
    if (it == dict_.end()) throw std::out_of_range("'" + key + "' is not registered");
    return *it->second;
}

void ObjectPool::CreateInstance(Context& context) {
    GameObject& instance = World::Current().Instantiate(context.Prefab);
    auto* poolKey = instance.GetComponent<ObjectPoolKey>();
    if (!poolKey) {
        World::Current().Destroy(&instance);
        throw std::invalid_argument("ObjectPool: template '" + context.Prefab.name + "' of key '" + context.Key +
                                    "' has no ObjectPoolKey");
    }
    poolKey->key = context.Key;
    Return(context.OnInstantiate(&instance));
}

ObjectPool& ObjectPool::Pooling() {
    for (Context* context : order_) {
        // Instances destroyed by others while idle no longer count.
        std::erase_if(context->Pool, [](auto& r) { return !r; });
        int n = context->InitialPoolCount - static_cast<int>(context->Pool.size());
        for (int i = 0; i < n; ++i) CreateInstance(*context);
    }
    return *this;
}

GameObject* ObjectPool::Get(const std::string& key) {
    Context& context = Find(key);
    std::erase_if(context.Pool, [](auto& r) { return !r; });
    if (context.Pool.empty()) CreateInstance(context);
    GameObject* item = context.Pool.back().Get();
    context.Pool.pop_back();
    if (auto* poolKey = item->GetComponent<ObjectPoolKey>()) poolKey->idle_ = false;
    return context.OnGet(item);
}

void ObjectPool::Return(GameObject* item) {
    if (!item) throw std::invalid_argument("ObjectPool::Return: the item is null");
    auto* poolKey = item->GetComponent<ObjectPoolKey>();
    if (!poolKey) throw std::invalid_argument("ObjectPool::Return: '" + item->Name() + "' has no ObjectPoolKey");
    Context& context = Find(poolKey->key);
    if (poolKey->idle_)
        throw std::logic_error("ObjectPool::Return: '" + item->Name() + "' of key '" + poolKey->key +
                               "' is already in the pool");
    item->transform().SetParent(layer_ ? &layer_->transform() : nullptr, false);
    item->transform().SetLocalPosition(glm::vec3(0.0f));
    item->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    item->transform().SetLocalScale(glm::vec3(1.0f));
    context.OnRelease(item);
    poolKey->idle_ = true;
    context.Pool.push_back(Ref<GameObject>(item));
}

}  // namespace marimo

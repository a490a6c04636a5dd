#pragma once
// The World owns everything: scene objects, persistent objects, the routines, the tweens, the
// state machines, the platform subsystems and the clock. There is one per process, reached
// through World::Current() and the static facades (Time, Log, Random, SceneManager, ...).
//
// A frame (Frame(dt)):
//  1. apply a pending scene load;
//  2. Start for every active and enabled component that has not started;
//  3. physics steps while the accumulator holds one (0.02 s of game time each): FixedUpdate
//     hooks, machines' physics hooks, the physics subsystem's step with its trigger callbacks,
//     routines waiting for a physics step;
//  4. Update hooks, machines' frame hooks, routines waiting a frame or seconds, tweens,
//     subsystems' AfterUpdate (navigation agents move);
//  5. LateUpdate hooks;
//  6. drawing (when enabled);
//  7. routines waiting for the end of the frame;
//  8. destruction of what was marked, children first.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Subsystem.h"
#include "platform/core/Time.h"

namespace marimo {

class StateMachineBase;
class TweenManager;

// Builds an object tree (a prefab) and returns its root. Called inside a construction scope:
// Awake and OnEnable run after it returns, so fields it sets are seen by Awake.
using TemplateFactory = std::function<GameObject&(World& world)>;
// Builds a scene's objects.
using SceneBuilder = std::function<void(World& world)>;

// An editor-set reference to a template, by name.
struct Template {
    std::string name;
    bool IsSet() const { return !name.empty(); }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The one world. Calling it when none exists is a programming error (throws logic_error).
    static World& Current() {
        if (!current_) [[unlikely]]
            NoWorld();
        return *current_;
    }
    static bool Exists();

    // --- objects ------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Marks for destruction at the end of the frame (children go with it). Null is ignored.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its children) across scene loads; a child's root is kept.
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    T* FindObjectOfType() const {
        for (auto* c : components_)
            if (c && c->owner_->ActiveInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (c && c->owner_->ActiveInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Every live object, in creation order (for tools and tests).
    std::vector<GameObject*> AllObjects() const;
    GameObject* FindObject(const std::string& name) const;

    // --- templates and scenes -----------------------------------------------------------
    void RegisterTemplate(const std::string& name, TemplateFactory factory);
    bool HasTemplate(const std::string& name) const;
    // Adds to what a registered template builds: `decorate` runs on the new root right after the
    // template's own factory, still before Awake (the game's visuals go onto the logic templates
    // this way). Decorations stack in the order added. Unknown names throw std::invalid_argument.
    void DecorateTemplate(const std::string& name, std::function<void(GameObject&)> decorate);
    // Unknown names throw std::invalid_argument naming the template.
    // Builds the template's tree. Position and rotation are world values; left out, the
    // template's own placement stands (local to `parent` when one is given).
    GameObject& Instantiate(const std::string& name, Transform* parent = nullptr,
                            std::optional<glm::vec3> position = std::nullopt,
                            std::optional<glm::quat> rotation = std::nullopt);
    GameObject& Instantiate(const Template& t, Transform* parent = nullptr,
                            std::optional<glm::vec3> position = std::nullopt,
                            std::optional<glm::quat> rotation = std::nullopt) {
        return Instantiate(t.name, parent, position, rotation);
    }

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Applied at the start of the next frame. Unknown names throw std::invalid_argument.
    void LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    // Run once: before the first scene loads / right after it has loaded.
    void AddBeforeFirstSceneLoad(std::function<void()> hook);
    void AddAfterFirstSceneLoad(std::function<void()> hook);
    bool FirstSceneLoaded() const { return firstSceneLoaded_; }

    // Checks of loaded data that must wait until start-up has registered everything (a template
    // name read before its template is registered). They run once, in order, when data loading
    // ends: right before the first scene is built (after the before-first-scene hooks), or when
    // a loader calls RunLoadChecks. The first that throws (a DataError naming file and JSON
    // path) stops there and its error leaves the call, so the game never starts half-checked;
    // the checks not yet run stay queued.
    void AddLoadCheck(std::function<void()> check);
    void RunLoadChecks();
    size_t PendingLoadChecks() const { return loadChecks_.size(); }

    // Defers Awake/OnEnable of components added meanwhile until the outermost scope ends.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& world);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        World& world_;
    };

    // --- frame --------------------------------------------------------------------------
    void Frame(float unscaledDeltaTime);
    Clock& GetTime() { return clock_; }
    const Clock& GetTime() const { return clock_; }
    RoutineScheduler& Scheduler() { return scheduler_; }
    TweenManager& Tweens() { return *tweens_; }
    void SetDrawingEnabled(bool enabled) { drawing_ = enabled; }
    bool DrawingEnabled() const { return drawing_; }

    // Sent to every active component (OnApplicationPause) and subsystem.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }
    // OnApplicationQuit on every active component; the drivers stop after the frame.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    // --- subsystems ---------------------------------------------------------------------
    template <class T, class... Args>
    T& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSubsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Internal: state machines register themselves so the world serves them in creation order.
    void RegisterMachine(StateMachineBase* machine);
    void UnregisterMachine(StateMachineBase* machine);

private:
    friend class GameObject;
    friend class Component;

    void AttachComponent(Component& component);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void ApplyPendingScene();
    void ServeSubsystems(const std::function<void(Subsystem&)>& call);
    void UnloadScene();
    void RunStarts();
    // The hook is a template argument, so each walk calls it through the vtable directly.
    template <void (Component::*Hook)()>
    void RunHook(size_t list);
    void ProcessDestroys();
    void DestroyTree(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FreeObject(GameObject& object);
    void Compact();
    void EndConstruction();

    [[noreturn]] static void NoWorld();
    static World* current_;

    Clock clock_;
    RoutineScheduler scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    // Per frame hook (fixed, frame, late): components_ less those whose hook is the base one,
    // so a walk skips the many that have nothing to do there. Null where dropped or destroyed.
    std::vector<Component*> hookLists_[3];
    // Enabled components that have not started, by creation order (compaction keeps that order,
    // so the set stays sorted): a frame's Start pass looks at these, not at every component.
    struct ByCreation {
        bool operator()(const Component* a, const Component* b) const { return a->worldIndex_ < b->worldIndex_; }
    };
    std::set<Component*, ByCreation> toStart_;
    std::vector<StateMachineBase*> machines_;
    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::string, TemplateFactory> templates_;
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::vector<std::function<void()>> beforeFirstScene_;
    std::vector<std::function<void()>> afterFirstScene_;
    std::vector<std::function<void()>> loadChecks_;
    std::optional<std::string> pendingScene_;
    std::string activeScene_;
    int constructionDepth_ = 0;
    bool firstSceneLoaded_ = false;
    bool drawing_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool needsCompact_ = false;
    size_t holes_ = 0;  // null entries left in the lists since the last compaction
};

template <class T, class Init>
    requires std::invocable<Init&, T&>
T& GameObject::AddComponentWith(Init&& init) {
    World::ConstructionScope scope(world_);
    T& component = AddComponent<T>();
    init(component);
    return component;
}

// Static facade over the world's scene loading.
struct SceneManager {
    static void LoadScene(const std::string& name) { World::Current().LoadScene(name); }
    static const std::string& ActiveSceneName() { return World::Current().ActiveSceneName(); }
};

inline void Destroy(GameObject* object) { World::Current().Destroy(object); }
inline void Destroy(Component* component) { World::Current().Destroy(component); }
inline void DontDestroyOnLoad(GameObject& object) { World::Current().DontDestroyOnLoad(object); }
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return World::Current().FindObjectsOfType<T>();
}
// As World::Instantiate: left out, position and rotation keep the template's own placement.
inline GameObject& Instantiate(const Template& t, Transform* parent = nullptr,
                               std::optional<glm::vec3> position = std::nullopt,
                               std::optional<glm::quat> rotation = std::nullopt) {
    return World::Current().Instantiate(t, parent, position, rotation);
}

}  // namespace marimo

/*
 * Holds the scene objects, templates, scenes and subsystems, and drives them frame by frame. Frame
 * sets the order: pending scene, starts, physics steps, updates, routines, tweens, late updates,
 * drawing, and last the destroys asked for on the way. Hooks may add or remove entries while a
 * list is being walked, so walks go by index and a removed entry leaves a null hole until Compact
 * closes it. Objects and components carry their own index into these lists, which makes removal
 * constant time. Exceptions from component hooks are logged and the walk goes on.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/core/StateMachine.h"
#include "platform/core/Tween.h"

namespace marimo {

World* World::current_ = nullptr;

namespace {
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}
}  // namespace

World::World() : tweens_(std::make_unique<TweenManager>()) {
    // Thrown before current_ is touched. The destructor does not run for a constructor that
    // throws, so the existing world stays current.
    if (current_) throw std::logic_error("World: only one world may exist at a time");
    current_ = this;
    Log::SetMainThread();
    // A new world is a new application start: class-wide values begin afresh.
    ClassReset::RunAll();
}

World::~World() {
    // Tear down in a defined order: routines first (their frames may hold Refs), then objects.
    scheduler_.StopAll();
    tweens_->KillAll();
    // Collected first, because destroying clears slots of objects_ during the walk.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().Parent()) roots.push_back(o.get());
    for (auto* r : roots) Guarded([&] { DestroyTree(*r); });
    objects_.clear();
    subsystems_.clear();
    // Cleared last, so hooks that run during the teardown still find a current world.
    current_ = nullptr;
}

void World::NoWorld() { throw std::logic_error("World::Current: no world exists"); }

bool World::Exists() { return current_ != nullptr; }

// --- objects ----------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    // FreeObject finds the slot by this index; Compact renews it when slots shift.
    o.worldIndex_ = objects_.size() - 1;
    // Keeps the local placement, so a new object starts at its parent's own position.
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

void World::AttachComponent(Component& c) {
    c.worldIndex_ = components_.size();
    components_.push_back(&c);
    // A component joins all three lists: 0 for FixedUpdate, 1 for Update, 2 for LateUpdate.
    // RunHook later takes it off a list whose hook it turns out not to override.
    for (size_t h = 0; h < 3; ++h) {
        c.hookIndex_[h] = hookLists_[h].size();
        hookLists_[h].push_back(&c);
    }
    // Inside a construction scope Awake waits for the outermost scope to end, so it sees the whole
    // tree that is being built.
    if (constructionDepth_ > 0) {
        pendingAwake_.push_back(Ref<Component>(c));
        return;
    }
    if (c.owner_->ActiveInHierarchy()) ActivateComponent(c);
}

// Runs Awake once in a component's life, even for a disabled one, then OnEnable if it is enabled
// under an active owner. The flags are set before the hooks, so a hook that leads back here does
// not run twice. The conditions are tested after Awake because Awake may itself disable or destroy
// the component.
void World::ActivateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        if (constructionDepth_ > 0) return;  // flushed when the scope ends
        c.awoken_ = true;
        Guarded([&] { c.Awake(); });
    }
    if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && c.owner_->ActiveInHierarchy()) {
        c.enableCalled_ = true;
        // Start is not called here: the component is queued for RunStarts, once, however often it
        // is switched off and on before then.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            toStart_.insert(&c);
        }
        Guarded([&] { c.OnEnable(); });
    }
}

void World::DeactivateComponent(Component& c) {
    // OnDisable runs only as the counterpart of an earlier OnEnable.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Guarded([&] { c.OnDisable(); });
    }
    // Routines end with their object's activity, not with the component's enabled switch.
    if (!c.owner_->ActiveInHierarchy() || c.destroyed_) c.StopAllRoutines();
}

World::ConstructionScope::ConstructionScope(World& world) : world_(world) { ++world_.constructionDepth_; }

World::ConstructionScope::~ConstructionScope() {
    // Scopes nest when a scene builder or a template instantiates another template; only the
    // outermost one releases the Awakes.
    if (--world_.constructionDepth_ == 0) world_.EndConstruction();
}

void World::EndConstruction() {
    // Taken out first, because an Awake may open a scope of its own and fill the list again. The
    // Refs let components destroyed in the meantime be passed over.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto& ref : pending)
        if (Component* c = ref.Get(); c && c->owner_->ActiveInHierarchy()) ActivateComponent(*c);
}

void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    // The object lives on until ProcessDestroys at the end of the frame. The mark makes a second
    // request do nothing and hides the object from FindObject.
    object->pendingDestroy_ = true;
    pendingObjectDestroys_.push_back(Ref<GameObject>(object));
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_ || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingComponentDestroys_.push_back(Ref<Component>(component));
}

// The mark goes on the root because UnloadScene tests roots alone, so the whole tree around the
// object is kept.
void World::DontDestroyOnLoad(GameObject& object) { object.transform().Root()->gameObject().persistent_ = true; }

// Unlike FindObject, includes objects already marked for destruction.
std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

GameObject* World::FindObject(const std::string& name) const {
    for (auto& o : objects_)
        if (o && o->Name() == name && !o->pendingDestroy_) return o.get();
    return nullptr;
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Guarded([&] { c.OnDisable(); });
    }
    // A component that never awoke gets no OnDestroy.
    if (c.awoken_) Guarded([&] { c.OnDestroy(); });
    c.destroyed_ = true;
    c.StopAllRoutines();
    // toStart_ holds raw pointers, so the component has to leave it before its memory is freed.
    if (c.startQueued_) {
        toStart_.erase(&c);
        c.startQueued_ = false;
    }
    components_[c.worldIndex_] = nullptr;
    // RunHook may have taken the component off a list already. Its index there is then -1, the
    // largest size_t, which fails the bounds test.
    for (size_t h = 0; h < 3; ++h)
        if (c.hookIndex_[h] < hookLists_[h].size() && hookLists_[h][c.hookIndex_[h]] == &c)
            hookLists_[h][c.hookIndex_[h]] = nullptr;
    ++holes_;
    needsCompact_ = true;
}

void World::DestroyTree(GameObject& object) {
    // A copy, because each child's FreeObject takes it out of the list being walked. Children go
    // before their parent, so a child's hooks still find the parent in place.
    auto children = object.transform().Children();
    for (Transform* child : children) DestroyTree(child->gameObject());
    object.pendingDestroy_ = true;
    // The size is read anew each round, so a component added by one of these hooks is destroyed as
    // well.
    for (size_t i = 0; i < object.components_.size(); ++i) DestroyComponentNow(*object.components_[i]);
    FreeObject(object);
}

void World::FreeObject(GameObject& object) {
    object.transform().DetachFromParent();
    // Children were destroyed first; any left were added by a hook meanwhile: cut them loose.
    for (Transform* child : object.transform().Children()) {
        child->parent_ = nullptr;
        child->Changed();
    }
    // Raised even for an object with no parent and no children, so values kept against Changes()
    // do not outlast it.
    ++Transform::changes_;
    object.transform().children_.clear();
    object.transform().HierarchyChanged();
    // Frees the object together with its transform; the reference must not be used after this.
    objects_[object.worldIndex_].reset();
    ++holes_;
    needsCompact_ = true;
}

void World::ProcessDestroys() {
    // Hooks run here may mark more objects; keep going until nothing is left.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // Moved out before the walk, because a hook may ask for more destroys and push into the
        // list; those come in the next round.
        auto comps = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c || c->destroyed_) continue;
            GameObject* owner = c->owner_;
            DestroyComponentNow(*c);
            auto& list = owner->components_;
            // The owner's list owns the component, so this frees it.
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
        }
        auto objs = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        // The Ref is empty when an earlier tree in this list already took the object with it.
        for (auto& ref : objs)
            if (GameObject* o = ref.Get()) DestroyTree(*o);
    }
}

// Moves entries to new indexes, so it must not run during a walk; Frame calls it last. With 100
// component slots and 60 object slots, 19 holes wait (152 is below 160) and 20 are closed.
void World::Compact() {
    if (!needsCompact_) return;
    // Every walk skips holes; closing them costs a pass over every list, so it waits until they
    // are a fair share, which keeps it constant time per removal instead of a pass each frame.
    if (holes_ * 8 < components_.size() + objects_.size()) return;
    holes_ = 0;
    // std::remove keeps the order of what stays, so indexes still follow creation order, on which
    // RunStarts relies.
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
    for (size_t h = 0; h < 3; ++h) {
        auto& list = hookLists_[h];
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (size_t i = 0; i < list.size(); ++i) list[i]->hookIndex_[h] = i;
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
    machines_.erase(std::remove(machines_.begin(), machines_.end(), nullptr), machines_.end());
    needsCompact_ = false;
}

// --- templates and scenes ---------------------------------------------------------------------

void World::RegisterTemplate(const std::string& name, TemplateFactory factory) {
    templates_[name] = std::move(factory);
}

bool World::HasTemplate(const std::string& name) const { return templates_.count(name) > 0; }

void World::DecorateTemplate(const std::string& name, std::function<void(GameObject&)> decorate) {
    auto it = templates_.find(name);
    if (it == templates_.end()) throw std::invalid_argument("DecorateTemplate: no template named '" + name + "'");
    if (!decorate) throw std::invalid_argument("DecorateTemplate: empty decoration for '" + name + "'");
    // The old factory moves into the new one, so decorations stack and run in the order they were
    // added. Under Instantiate they run inside its construction scope, before any Awake of the new
    // tree.
    it->second = [inner = std::move(it->second), decorate = std::move(decorate)](World& w) -> GameObject& {
        GameObject& root = inner(w);
        decorate(root);
        return root;
    };
}

GameObject& World::Instantiate(const std::string& name, Transform* parent, std::optional<glm::vec3> position,
                               std::optional<glm::quat> rotation) {
    auto it = templates_.find(name);
    if (it == templates_.end()) throw std::invalid_argument("Instantiate: no template named '" + name + "'");
    // Stays open until the return, so the Awakes run with parent, position and rotation already
    // set.
    ConstructionScope scope(*this);
    GameObject& root = it->second(*this);
    // The parent comes first because position and rotation are world values and are converted
    // through it. Without them the template's local placement is kept under the parent.
    if (parent) root.transform().SetParent(parent, false);
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
    return root;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) throw std::invalid_argument("LoadScene: no scene named '" + name + "'");
    // Just noted here; the next ApplyPendingScene does the load. A second call before that
    // replaces the first.
    pendingScene_ = name;
}

void World::AddBeforeFirstSceneLoad(std::function<void()> hook) { beforeFirstScene_.push_back(std::move(hook)); }
void World::AddAfterFirstSceneLoad(std::function<void()> hook) { afterFirstScene_.push_back(std::move(hook)); }

void World::AddLoadCheck(std::function<void()> check) {
    if (!check) throw std::invalid_argument("AddLoadCheck: empty check");
    loadChecks_.push_back(std::move(check));
}

void World::RunLoadChecks() {
    // A check may add checks; each runs once and leaves the queue before it runs.
    while (!loadChecks_.empty()) {
        auto check = std::move(loadChecks_.front());
        loadChecks_.erase(loadChecks_.begin());
        // Not guarded, unlike the hooks: an exception from a check leaves Frame.
        check();
    }
}

// Destroys at once instead of through the pending list, so the old objects are gone before the new
// scene is built.
void World::UnloadScene() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().Parent() && !o->persistent_) roots.push_back(o.get());
    for (auto* r : roots) {
        Ref<GameObject> ref(r);
        if (ref) DestroyTree(*r);
    }
}

void World::ApplyPendingScene() {
    if (!pendingScene_) return;
    // Copied and cleared before any hook runs, so a LoadScene called during this load stands for
    // the next frame.
    std::string name = *pendingScene_;
    pendingScene_.reset();
    bool first = !firstSceneLoaded_;
    if (first) {
        for (auto& hook : beforeFirstScene_) Guarded(hook);
        // Data loading has ended: a broken reference stops start-up before any scene object.
        RunLoadChecks();
    }
    ServeSubsystems([&](Subsystem& s) { s.BeforeSceneLoad(); });
    UnloadScene();
    activeScene_ = name;
    {
        // One scope around the whole builder: no Awake runs until every object of the scene
        // stands.
        ConstructionScope scope(*this);
        Guarded([&] { scenes_.at(name)(*this); });
    }
    ServeSubsystems([&](Subsystem& s) { s.AfterSceneLoad(); });
    if (first) {
        firstSceneLoaded_ = true;
        for (auto& hook : afterFirstScene_) Guarded(hook);
    }
}

// --- frame ------------------------------------------------------------------------------------

void World::RunStarts() {
    // In creation order; components enabled by a Start get theirs in the same pass when made
    // after it, else on the next frame, as a walk of every component would do.
    std::vector<Component*> later;
    size_t cursor = 0;
    bool begun = false;
    while (!toStart_.empty()) {
        Component* c = *toStart_.begin();
        toStart_.erase(toStart_.begin());
        c->startQueued_ = false;
        // The queue gives the lowest index first. If the Start at index 5 enables a component at
        // index 3, that one waits for the next frame, while one at index 8 still starts in this
        // pass.
        if (begun && c->worldIndex_ < cursor) {
            later.push_back(c);
            continue;
        }
        begun = true;
        cursor = c->worldIndex_;
        if (c->started_ || !c->enableCalled_) continue;  // enabling again queues it again
        // Marked for destruction before its first frame (say, in its own OnEnable): it never
        // gets one.
        if (c->destroyRequested_ || c->owner_->pendingDestroy_) {
            later.push_back(c);
            continue;
        }
        // Set before the call, so a Start that throws is not tried again.
        c->started_ = true;
        Guarded([&] { c->Start(); });
    }
    // Put back only after the loop, which would otherwise keep taking the same components and not
    // end.
    for (Component* c : later) {
        c->startQueued_ = true;
        toStart_.insert(c);
    }
}

template <void (Component::*Hook)()>
void World::RunHook(size_t list) {
    auto& components = hookLists_[list];
    // Fixed before the walk: a component attached by a hook gets this hook from the next walk on.
    // Its arrival may reallocate the list, so entries are read by index each time.
    const size_t count = components.size();
    const unsigned bit = 1u << list;
    for (size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (!c || !c->started_ || !c->enableCalled_) continue;
        Guarded([&] { (c->*Hook)(); });
        // The base hook ran: nothing to do there, ever. (Still in the list means still alive.)
        if (components[i] == c && (c->baseHooks_ & bit)) {
            components[i] = nullptr;
            c->hookIndex_[list] = static_cast<size_t>(-1);
            ++holes_;
            needsCompact_ = true;
        }
    }
}

// By index: a subsystem installed from inside a subsystem's or a hook's call (a sound source
// bringing up the audio device, say) joins the walk instead of invalidating it.
void World::ServeSubsystems(const std::function<void(Subsystem&)>& call) {
    for (size_t i = 0; i < subsystems_.size(); ++i) {
        Subsystem& s = *subsystems_[i];
        Guarded([&] { call(s); });
    }
}

void World::Frame(float unscaledDeltaTime) {
    clock_.BeginFrame(unscaledDeltaTime);
    Log::DeliverQueued();
    ServeSubsystems([&](Subsystem& s) { s.BeginFrame(); });

    ApplyPendingScene();
    RunStarts();

    while (clock_.TakePhysicsStep()) {
        // Makes the clock report the fixed step and fixed time to all that runs in this step,
        // routines included.
        clock_.inPhysicsStep_ = true;
        RunHook<&Component::FixedUpdate>(0);
        // Machines registered during the walk wait for the next one, and UnregisterMachine leaves
        // a null, so indexes hold.
        for (size_t i = 0, n = machines_.size(); i < n; ++i)
            if (auto* m = machines_[i]) Guarded([&] { m->ServicePhysicsStep(); });
        ServeSubsystems([&](Subsystem& s) { s.PhysicsStep(Clock::kFixedDeltaTime); });
        scheduler_.ResumePhysicsStep();
        clock_.inPhysicsStep_ = false;
    }

    RunHook<&Component::Update>(1);
    for (size_t i = 0, n = machines_.size(); i < n; ++i)
        if (auto* m = machines_[i]) Guarded([&] { m->ServiceFrame(); });
    // Routines come before tweens, so a tween begun in Update or in a routine takes its first step
    // in the same frame.
    scheduler_.ResumeFrame();
    Guarded([&] { tweens_->Update(clock_.DeltaTime(), clock_.UnscaledDeltaTime()); });
    ServeSubsystems([&](Subsystem& s) { s.AfterUpdate(clock_.DeltaTime()); });

    RunHook<&Component::LateUpdate>(2);
    ServeSubsystems([&](Subsystem& s) { s.AfterLateUpdate(); });

    if (drawing_)
        ServeSubsystems([&](Subsystem& s) { s.Draw(); });

    scheduler_.ResumeEndOfFrame();
    ServeSubsystems([&](Subsystem& s) { s.EndOfFrame(); });

    // Comes after drawing and the end-of-frame routines, so an object marked during the frame
    // stays whole until all of them are done.
    ProcessDestroys();
    Compact();
}

void World::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // Reaches components whose OnEnable has run and which have not been disabled since.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->enableCalled_) Guarded([&] { c->OnApplicationPause(paused); });
    ServeSubsystems([&](Subsystem& s) { s.ApplicationPause(paused); });
}

void World::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    // Goes to disabled components too, as long as they have awoken, and only on the first request.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_) Guarded([&] { c->OnApplicationQuit(); });
}

void World::RegisterMachine(StateMachineBase* machine) { machines_.push_back(machine); }

void World::UnregisterMachine(StateMachineBase* machine) {
    // Emptied rather than erased, because a machine may go away while Frame is walking this list.
    for (auto& m : machines_)
        if (m == machine) m = nullptr;
    needsCompact_ = true;
}

}  // namespace marimo

#include "platform/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/internal/ColliderGeometry.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace marimo {

namespace {

constexpr float kSyncEpsilon = 1e-6f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr uint32_t kNoPair = std::numeric_limits<uint32_t>::max();

glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }

bool Differs(glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) > kSyncEpsilon || std::abs(a.y - b.y) > kSyncEpsilon; }
bool Differs(float a, float b) { return std::abs(a - b) > kSyncEpsilon; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

b2BodyType NaturalType(BodyType type) {
    switch (type) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

// Slot bookkeeping of the flat lists: an item knows its index, so it leaves in constant time.
template <class T, class SlotOf>
void Join(std::vector<T*>& list, T& item, SlotOf slotOf) {
    slotOf(item) = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T, class SlotOf>
void Leave(std::vector<T*>& list, T& item, SlotOf slotOf) {
    int slot = slotOf(item);
    if (slot < 0) return;
    T* last = list.back();
    list[slot] = last;
    slotOf(*last) = slot;
    list.pop_back();
    slotOf(item) = -1;
}

enum class TriggerKind { Enter, Stay, Exit };

// Every enabled component of `self`'s object hears about `other`. Nothing is freed before the end
// of the frame, so the list is walked in place; components a callback adds hear the next one.
void Notify(TriggerKind kind, Collider2D& self, Collider2D& other) {
    GameObject& owner = self.gameObject();
    const size_t count = owner.Components().size();
    for (size_t i = 0; i < count && i < owner.Components().size(); ++i) {
        Component* c = owner.Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        try {
            switch (kind) {
                case TriggerKind::Enter: ComponentHooks::TriggerEnter(*c, other); break;
                case TriggerKind::Stay: ComponentHooks::TriggerStay(*c, other); break;
                case TriggerKind::Exit: ComponentHooks::TriggerExit(*c, other); break;
            }
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace

struct PhysicsSystem::Impl : public b2ContactFilter, public b2ContactListener {
    // Two colliders whose Box2D contact touches, as the callbacks see them. Box2D reports the
    // start and end of each contact during the step; the dispatch afterwards turns those into
    // enter and exit, and walks the touching pairs for stay.
    struct Pair {
        Collider2D* a = nullptr;  // lower serial
        Collider2D* b = nullptr;
        uint64_t sa = 0, sb = 0;
        uint32_t inA = 0, inB = 0;  // slots in a->pairs_, b->pairs_
        int contacts = 0;           // touching Box2D contacts (a rebuilt fixture briefly has two)
        bool alive = false;
        bool reported = false;      // entered and not exited
        bool entering = false;      // in `order`, enter not sent yet
        bool changed = false;       // in `changed`
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Rigidbody2D*> bodies;     // registered
    std::vector<Collider2D*> colliders;   // registered
    std::vector<Collider2D*> byLayer[Physics2D::MAX_LAYERS];  // the registered ones by layer
    std::vector<Collider2D*> dirty;       // to build before the next step (null: left meanwhile)
    std::vector<Collider2D*> followers;   // triggers on a dynamic body that follows their non-dynamic one
    std::vector<Pair> pairs;
    std::vector<uint32_t> freePairs;
    std::vector<uint32_t> pendingFree;  // freed since the last dispatch; `order` may still name them
    std::vector<uint32_t> order;        // touching pairs by key (entered, or about to be)
    std::vector<uint32_t> changed;      // pairs whose contacts began or ended since the last dispatch
    std::vector<uint32_t> exits, enters, merged;  // dispatch scratch, kept to avoid allocation
    int touchingCount = 0;
    uint32_t layerVersion = 0;

    // Where each layer's colliders lie, as a box around their bounding circles: a circle query
    // clearly outside a layer's box overlaps none of them and skips the walk. Worked out again
    // once any transform or any listed collider changed.
    struct LayerBox {
        uint64_t transforms = ~uint64_t{0};
        uint64_t colliders = ~uint64_t{0};
        glm::vec2 min{0.0f}, max{0.0f};
    };
    LayerBox layerBoxes[Physics2D::MAX_LAYERS];
    uint64_t colliderChanges = 0;  // a collider joined, left, changed layer or shape

    // Whether the circle clearly misses every collider of the layer (false when in doubt).
    bool MissesLayer(int layer, glm::vec2 center, float radius) {
        const std::vector<Collider2D*>& list = byLayer[layer];
        if (list.empty()) return true;
        LayerBox& box = layerBoxes[layer];
        if (box.transforms != Transform::Changes() || box.colliders != colliderChanges) {
            box.transforms = Transform::Changes();
            box.colliders = colliderChanges;
            box.min = glm::vec2(std::numeric_limits<float>::infinity());
            box.max = -box.min;
            for (const Collider2D* c : list) {
                glm::vec2 at;
                float reach = 0.0f;
                ColliderGeometry::BoundingCircle(*c, at, reach);
                box.min = glm::min(box.min, at - reach);
                box.max = glm::max(box.max, at + reach);
            }
        }
        // A margin well beyond rounding; a NaN anywhere fails every test, so nothing is skipped.
        const float slack = 1e-3f * (1.0f + std::abs(center.x) + std::abs(center.y) + radius);
        const float reach = radius + slack;
        return box.min.x - center.x > reach || center.x - box.max.x > reach || box.min.y - center.y > reach ||
               center.y - box.max.y > reach;
    }

    Impl() {
        world.SetContactFilter(this);
        world.SetContactListener(this);
        layerVersion = Physics2D::LayerSettingsVersion();
        // Bodies may sleep (resting items cost nothing), so whatever is moved by code or gets a
        // new fixture is woken: a contact is only re-evaluated while one side is awake.
    }

    bool KeyLess(uint32_t x, uint32_t y) const {
        const Pair& p = pairs[x];
        const Pair& q = pairs[y];
        return p.sa != q.sa ? p.sa < q.sa : p.sb < q.sb;
    }

    // --- filtering ------------------------------------------------------------------------------

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return true;
        if (!LayersMeet(*ca, *cb)) return false;
        Rigidbody2D* ra = ca->attached_;
        Rigidbody2D* rb = cb->attached_;
        if (ra || rb) return ra != rb;
        // Without bodies, the parts of one object tree never meet.
        const Transform& ta = ca->gameObject().transform();
        const Transform& tb = cb->gameObject().transform();
        return !ta.IsChildOf(tb) && !tb.IsChildOf(ta);
    }

    bool LayersMeet(const Collider2D& a, const Collider2D& b) const {
        return (Physics2D::CollisionMask(a.layer_) & (1u << b.layer_)) != 0;
    }

    // --- contact pairs --------------------------------------------------------------------------

    uint32_t FindPair(const Collider2D& x, const Collider2D& y) const {
        const Collider2D& small = x.pairs_.size() <= y.pairs_.size() ? x : y;
        const Collider2D& other = &small == &x ? y : x;
        for (uint32_t idx : small.pairs_) {
            const Pair& p = pairs[idx];
            if (p.a == &other || p.b == &other) return idx;
        }
        return kNoPair;
    }

    uint32_t NewPair(Collider2D& a, Collider2D& b) {
        uint32_t idx;
        if (!freePairs.empty()) {
            idx = freePairs.back();
            freePairs.pop_back();
        } else {
            idx = static_cast<uint32_t>(pairs.size());
            pairs.emplace_back();
        }
        Pair& p = pairs[idx];
        p = Pair{};
        p.a = &a;
        p.b = &b;
        p.sa = a.Serial();
        p.sb = b.Serial();
        p.alive = true;
        p.inA = static_cast<uint32_t>(a.pairs_.size());
        a.pairs_.push_back(idx);
        p.inB = static_cast<uint32_t>(b.pairs_.size());
        b.pairs_.push_back(idx);
        return idx;
    }

    void Unlink(Collider2D& c, uint32_t slot) {
        uint32_t moved = c.pairs_.back();
        c.pairs_[slot] = moved;
        Pair& m = pairs[moved];
        if (m.a == &c)
            m.inA = slot;
        else
            m.inB = slot;
        c.pairs_.pop_back();
    }

    void RemovePair(uint32_t idx) {
        Pair& p = pairs[idx];
        if (!p.alive) return;
        Unlink(*p.a, p.inA);
        Unlink(*pairs[idx].b, pairs[idx].inB);
        Pair& q = pairs[idx];
        if (q.reported) --touchingCount;
        q = Pair{};
        pendingFree.push_back(idx);
    }

    void MarkChanged(uint32_t idx) {
        Pair& p = pairs[idx];
        if (p.changed) return;
        p.changed = true;
        changed.push_back(idx);
    }

    void BeginContact(b2Contact* k) override {
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb || !LayersMeet(*ca, *cb)) return;
        if (ca->Serial() > cb->Serial()) std::swap(ca, cb);
        uint32_t idx = FindPair(*ca, *cb);
        if (idx == kNoPair) idx = NewPair(*ca, *cb);
        ++pairs[idx].contacts;
        MarkChanged(idx);
    }

    void EndContact(b2Contact* k) override {
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return;
        uint32_t idx = FindPair(*ca, *cb);
        if (idx == kNoPair) return;
        if (pairs[idx].contacts > 0) --pairs[idx].contacts;
        MarkChanged(idx);
    }

    // Ends every pair of `c` at once, lowest key first, as a step would.
    void EndPairsOf(Collider2D& c) {
        while (!c.pairs_.empty()) {
            uint32_t idx = c.pairs_.front();
            for (uint32_t other : c.pairs_)
                if (KeyLess(other, idx)) idx = other;
            Collider2D* a = pairs[idx].a;
            Collider2D* b = pairs[idx].b;
            bool entered = pairs[idx].reported;
            RemovePair(idx);
            if (entered) {
                Notify(TriggerKind::Exit, *a, *b);
                Notify(TriggerKind::Exit, *b, *a);
            }
        }
    }

    bool Alive(uint32_t idx) const { return pairs[idx].alive; }

    void DispatchContacts() {
        exits.clear();
        enters.clear();
        for (uint32_t idx : changed) {
            Pair& p = pairs[idx];
            p.changed = false;
            if (!p.alive) continue;
            if (p.contacts > 0) {
                if (!p.reported && !p.entering) {
                    p.entering = true;
                    enters.push_back(idx);
                }
            } else if (p.reported) {
                exits.push_back(idx);
            } else if (!p.entering) {
                RemovePair(idx);  // began and ended between two dispatches
            }
        }
        changed.clear();
        auto less = [this](uint32_t x, uint32_t y) { return KeyLess(x, y); };
        std::sort(exits.begin(), exits.end(), less);
        std::sort(enters.begin(), enters.end(), less);

        // Parted pairs first.
        for (uint32_t idx : exits) {
            if (!Alive(idx)) continue;  // ended by an earlier callback
            Collider2D* a = pairs[idx].a;
            Collider2D* b = pairs[idx].b;
            RemovePair(idx);
            Notify(TriggerKind::Exit, *a, *b);
            Notify(TriggerKind::Exit, *b, *a);
        }

        // New pairs join the touching ones in key order; dead slots go back to the pool.
        auto dead = [this](uint32_t idx) { return !pairs[idx].alive; };
        order.erase(std::remove_if(order.begin(), order.end(), dead), order.end());
        enters.erase(std::remove_if(enters.begin(), enters.end(), dead), enters.end());
        if (!enters.empty()) {
            merged.resize(order.size() + enters.size());
            std::merge(order.begin(), order.end(), enters.begin(), enters.end(), merged.begin(), less);
            std::swap(order, merged);
        }
        freePairs.insert(freePairs.end(), pendingFree.begin(), pendingFree.end());
        pendingFree.clear();

        // Callbacks may end pairs (never start one): a pair ended meanwhile hears no more.
        for (size_t i = 0; i < order.size(); ++i) {
            uint32_t idx = order[i];
            if (!Alive(idx)) continue;
            Collider2D* a = pairs[idx].a;
            Collider2D* b = pairs[idx].b;
            if (pairs[idx].entering) {
                pairs[idx].entering = false;
                pairs[idx].reported = true;
                ++touchingCount;
                Notify(TriggerKind::Enter, *a, *b);
                if (Alive(idx)) Notify(TriggerKind::Enter, *b, *a);
            }
            if (Alive(idx)) Notify(TriggerKind::Stay, *a, *b);
            if (Alive(idx)) Notify(TriggerKind::Stay, *b, *a);
        }
    }

    // --- bodies and fixtures --------------------------------------------------------------------

    void ApplyMass(Rigidbody2D& rb) {
        if (!rb.body_ || rb.bodyType_ != BodyType::Dynamic) return;
        b2MassData md;
        md.mass = rb.mass_;
        md.center.SetZero();
        md.I = 0.0f;
        rb.body_->SetMassData(&md);
    }

    static bool Promoted(const Rigidbody2D& rb) {
        return rb.bodyType_ != BodyType::Dynamic && rb.body_->GetType() == b2_dynamicBody;
    }

    // A kinematic or static body carrying only triggers runs as a Box2D dynamic one, so its triggers
    // meet every kind of body without a body of their own. Sensors push nothing, damping is off and
    // forces are refused for such bodies, so it moves exactly as its type says.
    void Promote(Rigidbody2D& rb) {
        if (rb.body_->GetType() == b2_dynamicBody) return;
        rb.body_->SetType(b2_dynamicBody);
        rb.body_->SetLinearDamping(0.0f);
    }

    // A solid collider joins a promoted body: back to its own type, its triggers follow it on
    // bodies of their own (rebuilt in this same pass).
    void Demote(Rigidbody2D& rb) {
        rb.body_->SetType(NaturalType(rb.bodyType_));
        for (Collider2D* r : rb.riders_)
            if (!r->ownsBody_) Queue(*r);
    }

    void Queue(Collider2D& c) {
        ++colliderChanges;
        c.placedVersion_ = ~uint64_t{0};
        c.dirty_ = true;
        if (c.dirtyIndex_ >= 0 || c.index_ < 0) return;
        c.dirtyIndex_ = static_cast<int>(dirty.size());
        dirty.push_back(&c);
    }

    // Drops the collider's fixture; `bodyGoing` when its body is about to be destroyed anyway.
    void DestroyFixture(Collider2D& c, bool bodyGoing = false) {
        Rigidbody2D* rb = c.attached_;
        if (c.fixture_) {
            bool solidRider = !c.ownsBody_ && !c.fixture_->IsSensor();
            if (c.ownsBody_) {
                world.DestroyBody(c.body_);
            } else if (!bodyGoing) {
                c.body_->DestroyFixture(c.fixture_);
                if (rb) ApplyMass(*rb);
            }
            if (rb && solidRider) --rb->solidRiders_;
        }
        if (rb) Leave(rb->riders_, c, [](Collider2D& x) -> int& { return x.riderIndex_; });
        Leave(followers, c, [](Collider2D& x) -> int& { return x.followerIndex_; });
        c.fixture_ = nullptr;
        c.body_ = nullptr;
        c.ownsBody_ = false;
        c.attached_ = nullptr;
    }

    void Build(Collider2D& c) {
        DestroyFixture(c);
        c.dirty_ = false;
        ColliderGeometry g = ColliderGeometry::Of(c);
        Rigidbody2D* rb = c.gameObject().GetComponentInParent<Rigidbody2D>();
        if (rb && !rb->body_) rb = nullptr;

        enum class Host { Body, Follower, Own } how = Host::Own;
        if (rb) {
            if (rb->bodyType_ == BodyType::Dynamic) {
                how = Host::Body;
            } else if (!c.isTrigger_) {
                if (Promoted(*rb)) Demote(*rb);
                how = Host::Body;
            } else if (rb->solidRiders_ == 0) {
                Promote(*rb);
                how = Host::Body;
            } else {
                how = Host::Follower;
            }
        }

        b2Body* host = nullptr;
        glm::vec2 localCenter{0.0f};
        float localAngle = 0.0f;
        if (how != Host::Own) {
            localCenter = ToGlm(b2MulT(rb->body_->GetTransform(), ToB2(g.center)));
            localAngle = g.angle - rb->body_->GetAngle();
        }
        if (how == Host::Body) {
            host = rb->body_;
            c.ownsBody_ = false;
        } else {
            b2BodyDef def;
            if (how == Host::Follower) {
                // Rides along by the same velocity; the step corrects it should the two drift apart.
                def.type = b2_dynamicBody;
                def.position = rb->body_->GetPosition();
                def.angle = rb->body_->GetAngle();
                def.linearVelocity = rb->body_->GetLinearVelocity();
            } else {
                // A trigger on its own rides a dynamic body so it meets every kind of body. Solid
                // ones are kinematic, not static: static bodies cannot be woken when moved.
                def.type = c.isTrigger_ ? b2_dynamicBody : b2_kinematicBody;
                def.position = ToB2(g.center);
                def.angle = g.angle;
            }
            def.fixedRotation = true;
            def.gravityScale = 0.0f;
            host = world.CreateBody(&def);
            c.ownsBody_ = true;
        }
        b2CircleShape circle;
        b2PolygonShape box;
        g.BuildLocal(localCenter, localAngle, circle, box);
        b2FixtureDef fd;
        if (g.IsCircle())
            fd.shape = &circle;
        else
            fd.shape = &box;
        fd.isSensor = c.isTrigger_;
        fd.density = 0.0f;  // mass is the rigidbody's own setting
        fd.friction = 0.2f;
        fd.restitution = 0.0f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.body_ = host;
        c.attached_ = rb;  // before the fixture: creating it may ask the contact filter
        c.fixture_ = host->CreateFixture(&fd);
        SetFilter(c);
        host->SetAwake(true);
        c.builtLocalCenter_ = localCenter;
        c.builtLocalAngle_ = localAngle;
        c.builtScale_ = g.scale;
        c.placedVersion_ = ~uint64_t{0};
        c.onHostObject_ = rb && &rb->gameObject() == &c.gameObject();
        if (rb) {
            Join(rb->riders_, c, [](Collider2D& x) -> int& { return x.riderIndex_; });
            if (how == Host::Body && !c.isTrigger_) ++rb->solidRiders_;
            if (how == Host::Follower) Join(followers, c, [](Collider2D& x) -> int& { return x.followerIndex_; });
            if (how == Host::Body) ApplyMass(*rb);
        }
    }

    // Box2D 2.4 filters hold 16 bits, too few for 32 layers: the contact filter checks the
    // layer matrix instead, and every fixture passes Box2D's own test.
    void SetFilter(Collider2D& c) {
        b2Filter f;
        f.categoryBits = 0xFFFF;
        f.maskBits = 0xFFFF;
        f.groupIndex = 0;
        if (c.fixture_) c.fixture_->SetFilterData(f);
    }

    // Wakes every body whose bounds overlap `body`'s, so contacts with it are looked at again.
    void WakeAround(b2Body& body) {
        struct Waker : b2QueryCallback {
            bool ReportFixture(b2Fixture* f) override {
                f->GetBody()->SetAwake(true);
                return true;
            }
        } waker;
        for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
    }

    // --- the step -------------------------------------------------------------------------------

    void SyncBodiesFromTransforms() {
        for (Rigidbody2D* rb : bodies) {
            const Transform& t = rb->transform();
            // Only this loop, AddBody and moves of the transform (which change its version) change
            // what is compared, so an unchanged version means an unchanged answer.
            const uint64_t version = t.PlacementVersion();
            if (version == rb->comparedPlacement_) continue;
            rb->comparedPlacement_ = version;
            glm::vec2 p = glm::vec2(t.Position());
            glm::quat q = t.Rotation();
            bool turned = q != rb->syncedRotation_;
            if (!turned && !Differs(p, rb->syncedPosition_)) continue;
            float angle = turned ? ColliderGeometry::AngleOf(t) : rb->syncedAngle_;
            rb->syncedRotation_ = q;
            if (Differs(p, rb->syncedPosition_) || Differs(angle, rb->syncedAngle_)) {
                rb->body_->SetTransform(ToB2(p), angle);
                if (rb->body_->GetType() == b2_staticBody)
                    WakeAround(*rb->body_);  // a static body cannot be woken itself
                else
                    rb->body_->SetAwake(true);
                rb->syncedPosition_ = p;
                rb->syncedAngle_ = angle;
            }
        }
    }

    // Colliders that follow their object on their own, or sit on a child object, or were scaled,
    // are looked at each step; those on their body's own object only for scale.
    void FollowObjects() {
        uint32_t version = Physics2D::LayerSettingsVersion();
        if (version != layerVersion) {
            // Rare; rebuilt fixtures find their new pairs on this very step (Refilter would wait one).
            layerVersion = version;
            for (Collider2D* c : colliders) Queue(*c);
        }
        for (Collider2D* c : colliders) {
            if (c->dirtyIndex_ >= 0 || !c->fixture_) continue;
            // Placed again only when its transform may have moved (a build forgets the placement).
            const uint64_t version = c->transform().PlacementVersion();
            const bool moved = version != c->placedVersion_;
            if (c->onHostObject_) {
                if (!moved) continue;
                c->placedVersion_ = version;
                glm::vec3 s = c->transform().LossyScale();
                if (Differs(glm::vec2(std::abs(s.x), std::abs(s.y)), c->builtScale_)) Queue(*c);
                continue;
            }
            ColliderPlacement at;
            if (moved) {
                at = ColliderGeometry::PlaceOf(*c);
                c->placedVersion_ = version;
                c->placedCenter_ = at.center;
                c->placedAngle_ = at.angle;
                c->placedScale_ = at.scale;
            } else {
                at.center = c->placedCenter_;
                at.angle = c->placedAngle_;
                at.scale = c->placedScale_;
            }
            if (Differs(at.scale, c->builtScale_)) {
                Queue(*c);
            } else if (Rigidbody2D* rb = c->attached_) {
                // On a child object that moved relative to its body: rebuild its shape.
                const b2Body& host = *rb->body_;
                glm::vec2 local = ToGlm(b2MulT(host.GetTransform(), ToB2(at.center)));
                if (Differs(local, c->builtLocalCenter_) || Differs(at.angle - host.GetAngle(), c->builtLocalAngle_))
                    Queue(*c);
            } else if (Differs(ToGlm(c->body_->GetPosition()), at.center) || Differs(c->body_->GetAngle(), at.angle)) {
                c->body_->SetTransform(ToB2(at.center), at.angle);
                c->body_->SetAwake(true);
            }
        }
    }

    void BuildPending() {
        for (size_t i = 0; i < dirty.size(); ++i) {  // a build may queue more (a demoted body's triggers)
            Collider2D* c = dirty[i];
            if (!c) continue;
            c->dirtyIndex_ = -1;
            Build(*c);
        }
        dirty.clear();
    }

    void SyncFollowers() {
        for (Collider2D* f : followers) {
            const b2Body& host = *f->attached_->body_;
            b2Body& own = *f->body_;
            if (!(own.GetPosition() == host.GetPosition()) || own.GetAngle() != host.GetAngle()) {
                own.SetTransform(host.GetPosition(), host.GetAngle());
                own.SetAwake(true);
            }
            if (!(own.GetLinearVelocity() == host.GetLinearVelocity())) own.SetLinearVelocity(host.GetLinearVelocity());
        }
    }

    void WriteBack() {
        for (Rigidbody2D* rb : bodies) {
            if (rb->bodyType_ == BodyType::Static) continue;
            glm::vec2 p = ToGlm(rb->body_->GetPosition());
            if (!Differs(p, rb->syncedPosition_)) continue;
            Transform& t = rb->transform();
            t.SetPosition({p.x, p.y, t.Position().z});
            rb->syncedPosition_ = p;
        }
    }

    // The colliders of the object tree under `root` are built again (a body came, went or changed).
    void MarkTreeDirty(GameObject& root) {
        for (auto& comp : root.Components())
            if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->index_ >= 0) Queue(*c);
        for (Transform* child : root.transform().Children()) MarkTreeDirty(child->gameObject());
    }
};

namespace {
// The last lookup, so the many queries of a frame skip the walk over the world's subsystems. A
// system forgets it when destroyed, and a world's subsystems live as long as the world.
const World* foundIn = nullptr;
PhysicsSystem* found = nullptr;
}  // namespace

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::~PhysicsSystem() {
    if (found == this) {
        found = nullptr;
        foundIn = nullptr;
    }
    // Components outliving the system forget it (the b2World frees the bodies).
    for (Collider2D* c : impl_->colliders) {
        c->system_ = nullptr;
        c->fixture_ = nullptr;
        c->body_ = nullptr;
        c->attached_ = nullptr;
        c->ownsBody_ = false;
        c->dirty_ = true;
        c->index_ = c->dirtyIndex_ = c->riderIndex_ = c->followerIndex_ = c->layerIndex_ = -1;
        c->pairs_.clear();
    }
    for (Rigidbody2D* rb : impl_->bodies) {
        rb->system_ = nullptr;
        rb->body_ = nullptr;
        rb->index_ = -1;
        rb->riders_.clear();
        rb->solidRiders_ = 0;
    }
}

PhysicsSystem& PhysicsSystem::Install(World& world) {
    if (auto* s = world.GetSubsystem<PhysicsSystem>()) return *s;
    return world.AddSubsystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Find(const World& world) {
    if (found && foundIn == &world) return found;
    PhysicsSystem* s = world.GetSubsystem<PhysicsSystem>();
    if (s) {
        found = s;
        foundIn = &world;
    }
    return s;
}

void PhysicsSystem::PhysicsStep(float dt) {
    Impl& m = *impl_;
    m.SyncBodiesFromTransforms();
    m.FollowObjects();
    m.BuildPending();
    m.SyncFollowers();
    m.world.Step(dt, kVelocityIterations, kPositionIterations);
    m.WriteBack();
    m.DispatchContacts();
}

void PhysicsSystem::BuildPendingColliders() { impl_->BuildPending(); }

std::vector<Collider2D*> PhysicsSystem::OverlapCircleAll(glm::vec2 center, float radius, uint32_t mask) {
    std::vector<Collider2D*> out;
    for (int layer = 0; layer < Physics2D::MAX_LAYERS; ++layer) {
        if ((mask & (1u << layer)) == 0 || impl_->MissesLayer(layer, center, radius)) continue;
        for (Collider2D* c : impl_->byLayer[layer])
            if (ColliderGeometry::CircleOverlaps(*c, center, radius)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Collider2D* x, Collider2D* y) { return x->Serial() < y->Serial(); });
    return out;
}

int PhysicsSystem::OverlapCircleCount(glm::vec2 center, float radius, uint32_t mask) {
    int count = 0;
    for (int layer = 0; layer < Physics2D::MAX_LAYERS; ++layer) {
        if ((mask & (1u << layer)) == 0 || impl_->MissesLayer(layer, center, radius)) continue;
        for (Collider2D* c : impl_->byLayer[layer]) count += ColliderGeometry::CircleOverlaps(*c, center, radius);
    }
    return count;
}

RaycastHit2D PhysicsSystem::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask) {
    RaycastHit2D best;
    glm::vec2 dir = glm::normalize(direction);
    // Box2D wants a finite segment; far beyond any battlefield.
    float length = std::min(distance, 1.0e6f);
    glm::vec2 end = origin + dir * length;
    float bestFraction = std::numeric_limits<float>::infinity();
    for (Collider2D* c : impl_->colliders) {
        if ((mask & (1u << c->layer_)) == 0) continue;
        ColliderGeometry g = ColliderGeometry::Of(*c);
        float fraction = 0.0f;
        glm::vec2 normal{0.0f};
        if (g.TestPoint(origin)) {
            fraction = 0.0f;
            normal = -dir;
        } else if (length <= 0.0f || !g.RayCast(origin, end, fraction, normal)) {
            continue;
        }
        // Ties keep the older collider.
        if (fraction < bestFraction || (fraction == bestFraction && c->Serial() < best.collider->Serial())) {
            bestFraction = fraction;
            best.collider = c;
            best.fraction = fraction;
            best.distance = fraction * length;
            best.point = origin + dir * best.distance;
            best.normal = normal;
        }
    }
    return best;
}

bool PhysicsSystem::AreTouching(const Collider2D& a, const Collider2D& b) const {
    uint32_t idx = impl_->FindPair(a, b);
    return idx != kNoPair && impl_->pairs[idx].reported;
}

int PhysicsSystem::BodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsSystem::TouchingPairCount() const { return impl_->touchingCount; }
b2World& PhysicsSystem::Box2DWorld() { return impl_->world; }

void PhysicsSystem::AddBody(Rigidbody2D& rb) {
    Impl& m = *impl_;
    if (rb.body_) return;
    const Transform& t = rb.transform();
    glm::vec2 p = glm::vec2(t.Position());
    float angle = ColliderGeometry::AngleOf(t);
    b2BodyDef def;
    def.type = NaturalType(rb.bodyType_);
    def.position = ToB2(p);
    def.angle = angle;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    def.linearDamping = rb.bodyType_ == BodyType::Dynamic ? rb.linearDamping_ : 0.0f;
    rb.body_ = m.world.CreateBody(&def);
    rb.system_ = this;
    rb.syncedPosition_ = p;
    rb.syncedAngle_ = angle;
    rb.syncedRotation_ = t.Rotation();
    rb.comparedPlacement_ = ~uint64_t{0};
    rb.solidRiders_ = 0;
    m.ApplyMass(rb);
    if (rb.bodyType_ != BodyType::Static) rb.body_->SetLinearVelocity(ToB2(rb.pendingVelocity_));
    if (rb.bodyType_ == BodyType::Dynamic && rb.pendingForce_ != glm::vec2(0.0f))
        rb.body_->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
    rb.pendingVelocity_ = {};
    rb.pendingForce_ = {};
    Join(m.bodies, rb, [](Rigidbody2D& x) -> int& { return x.index_; });
    m.MarkTreeDirty(rb.gameObject());
}

void PhysicsSystem::RemoveBody(Rigidbody2D& rb) {
    Impl& m = *impl_;
    if (!rb.body_) return;
    rb.pendingVelocity_ = ToGlm(rb.body_->GetLinearVelocity());
    // Colliders on it (or following it) move elsewhere on the next build.
    while (!rb.riders_.empty()) {
        Collider2D& c = *rb.riders_.back();
        m.DestroyFixture(c, true);
        m.Queue(c);
    }
    m.world.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    rb.system_ = nullptr;
    rb.solidRiders_ = 0;
    Leave(m.bodies, rb, [](Rigidbody2D& x) -> int& { return x.index_; });
    m.MarkTreeDirty(rb.gameObject());
}

void PhysicsSystem::ChangeBodyType(Rigidbody2D& rb) {
    if (!rb.body_) return;
    rb.body_->SetType(NaturalType(rb.bodyType_));
    rb.body_->SetLinearDamping(rb.bodyType_ == BodyType::Dynamic ? rb.linearDamping_ : 0.0f);
    impl_->ApplyMass(rb);
    impl_->MarkTreeDirty(rb.gameObject());
}

void PhysicsSystem::ApplyMass(Rigidbody2D& rb) { impl_->ApplyMass(rb); }

void PhysicsSystem::AddCollider(Collider2D& c) {
    if (c.index_ >= 0) return;
    c.system_ = this;
    Join(impl_->colliders, c, [](Collider2D& x) -> int& { return x.index_; });
    c.indexedLayer_ = c.layer_;
    Join(impl_->byLayer[c.layer_], c, [](Collider2D& x) -> int& { return x.layerIndex_; });
    impl_->Queue(c);
}

void PhysicsSystem::ChangeLayer(Collider2D& c) {
    if (c.index_ < 0) return;
    Leave(impl_->byLayer[c.indexedLayer_], c, [](Collider2D& x) -> int& { return x.layerIndex_; });
    c.indexedLayer_ = c.layer_;
    Join(impl_->byLayer[c.layer_], c, [](Collider2D& x) -> int& { return x.layerIndex_; });
    ++impl_->colliderChanges;
}

void PhysicsSystem::RemoveCollider(Collider2D& c) {
    Impl& m = *impl_;
    m.DestroyFixture(c);
    if (c.dirtyIndex_ >= 0) {
        m.dirty[c.dirtyIndex_] = nullptr;
        c.dirtyIndex_ = -1;
    }
    Leave(m.colliders, c, [](Collider2D& x) -> int& { return x.index_; });
    Leave(m.byLayer[c.indexedLayer_], c, [](Collider2D& x) -> int& { return x.layerIndex_; });
    ++m.colliderChanges;
    c.system_ = nullptr;
    c.dirty_ = true;
    // Its contacts end now, while both sides are still alive.
    m.EndPairsOf(c);
}

void PhysicsSystem::MarkDirty(Collider2D& c) { impl_->Queue(c); }

}  // namespace marimo

#include "platform/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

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

glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }

bool Differs(glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) > kSyncEpsilon || std::abs(a.y - b.y) > kSyncEpsilon; }
bool Differs(float a, float b) { return std::abs(a - b) > kSyncEpsilon; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

enum class TriggerKind { Enter, Stay, Exit };

// Every enabled component of `self`'s object hears about `other`. The list is copied first:
// a callback may add or remove components.
void Notify(TriggerKind kind, Collider2D& self, Collider2D& other) {
    std::vector<Ref<Component>> targets;
    for (auto& c : self.gameObject().Components()) targets.emplace_back(c.get());
    Ref<Collider2D> otherRef(other);
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || !otherRef) continue;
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

struct PhysicsSystem::Impl : public b2ContactFilter {
    using Key = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Ref<Collider2D> a;  // lower serial
        Ref<Collider2D> b;
        uint64_t id = 0;
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::map<uint64_t, Rigidbody2D*> bodies;    // registered, by serial
    std::map<uint64_t, Collider2D*> colliders;  // registered, by serial
    std::map<Key, Pair> touching;
    uint64_t nextBodySerial = 1;
    uint64_t nextPairId = 1;
    uint32_t layerVersion = 0;
    bool anyDirty = false;

    Impl() {
        world.SetContactFilter(this);
        // Bodies may sleep (resting items cost nothing), so whatever is moved by code or gets a
        // new fixture is woken: a contact is only re-evaluated while one side is awake.
    }

    static Key KeyOf(const Collider2D& x, const Collider2D& y) {
        return x.Serial() < y.Serial() ? Key{x.Serial(), y.Serial()} : Key{y.Serial(), x.Serial()};
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return true;
        if (!LayersMeet(*ca, *cb)) return false;
        Rigidbody2D* ra = ca->attached_.Get();
        Rigidbody2D* rb = cb->attached_.Get();
        if (ra || rb) return ra != rb;
        // Without bodies, the parts of one object tree never meet.
        const Transform& ta = ca->gameObject().transform();
        const Transform& tb = cb->gameObject().transform();
        return !ta.IsChildOf(tb) && !tb.IsChildOf(ta);
    }

    void ApplyMass(Rigidbody2D& rb) {
        if (!rb.body_ || rb.bodyType_ != BodyType::Dynamic) return;
        b2MassData md;
        md.mass = rb.mass_;
        md.center.SetZero();
        md.I = 0.0f;
        rb.body_->SetMassData(&md);
    }

    void DestroyFixture(Collider2D& c) {
        if (c.fixture_) {
            if (c.ownsBody_) {
                world.DestroyBody(c.body_);
            } else {
                c.body_->DestroyFixture(c.fixture_);
                if (Rigidbody2D* rb = c.attached_.Get()) ApplyMass(*rb);
            }
        }
        c.fixture_ = nullptr;
        c.body_ = nullptr;
        c.ownsBody_ = false;
        c.attached_.Reset();
    }

    void Build(Collider2D& c) {
        DestroyFixture(c);
        c.dirty_ = false;
        ColliderGeometry g = ColliderGeometry::Of(c);
        Rigidbody2D* rb = c.gameObject().GetComponentInParent<Rigidbody2D>();
        if (rb && !rb->body_) rb = nullptr;

        b2Body* host = nullptr;
        glm::vec2 localCenter{0.0f};
        float localAngle = 0.0f;
        if (rb && (rb->bodyType_ == BodyType::Dynamic || !c.isTrigger_)) {
            host = rb->body_;
            localCenter = ToGlm(b2MulT(host->GetTransform(), ToB2(g.center)));
            localAngle = g.angle - host->GetAngle();
            c.ownsBody_ = false;
        } else {
            // A trigger rides a dynamic body of its own so it meets every kind of body.
            b2BodyDef def;
            // Solid ones are kinematic, not static: static bodies cannot be woken when moved.
            def.type = c.isTrigger_ ? b2_dynamicBody : b2_kinematicBody;
            def.position = ToB2(g.center);
            def.angle = g.angle;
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
        c.fixture_ = host->CreateFixture(&fd);
        SetFilter(c);
        c.body_ = host;
        c.attached_ = rb;
        host->SetAwake(true);
        c.builtLocalCenter_ = localCenter;
        c.builtLocalAngle_ = localAngle;
        c.builtScale_ = g.scale;
        if (rb && !c.ownsBody_) ApplyMass(*rb);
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

    bool LayersMeet(const Collider2D& a, const Collider2D& b) const {
        return (Physics2D::CollisionMask(a.layer_) & (1u << b.layer_)) != 0;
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

    void SyncBodiesFromTransforms() {
        for (auto& [serial, rb] : bodies) {
            if (!rb->body_) continue;
            const Transform& t = rb->transform();
            glm::vec2 p = glm::vec2(t.Position());
            float angle = ColliderGeometry::AngleOf(t);
            if (Differs(p, rb->syncedPosition_) || Differs(angle, rb->syncedAngle_)) {
                rb->body_->SetTransform(ToB2(p), angle);
                if (rb->bodyType_ == BodyType::Static)
                    WakeAround(*rb->body_);  // a static body cannot be woken itself
                else
                    rb->body_->SetAwake(true);
                rb->syncedPosition_ = p;
                rb->syncedAngle_ = angle;
            }
        }
    }

    void Flush() {
        uint32_t version = Physics2D::LayerSettingsVersion();
        if (version != layerVersion) {
            // Rare; rebuilt fixtures find their new pairs on this very step (Refilter would wait one).
            layerVersion = version;
            for (auto& [serial, c] : colliders) c->dirty_ = true;
        }
        for (auto& [serial, c] : colliders) {
            if (c->dirty_ || !c->fixture_) {
                Build(*c);
                continue;
            }
            ColliderGeometry g = ColliderGeometry::Of(*c);
            if (Differs(g.scale, c->builtScale_)) {
                Build(*c);
            } else if (c->ownsBody_) {
                if (Differs(ToGlm(c->body_->GetPosition()), g.center) || Differs(c->body_->GetAngle(), g.angle)) {
                    c->body_->SetTransform(ToB2(g.center), g.angle);
                    c->body_->SetAwake(true);
                }
            } else {
                // A collider on a child object moved relative to its body: rebuild its shape.
                glm::vec2 local = ToGlm(b2MulT(c->body_->GetTransform(), ToB2(g.center)));
                if (Differs(local, c->builtLocalCenter_) || Differs(g.angle - c->body_->GetAngle(), c->builtLocalAngle_))
                    Build(*c);
            }
        }
        anyDirty = false;
    }

    void WriteBack() {
        for (auto& [serial, rb] : bodies) {
            if (!rb->body_ || rb->bodyType_ == BodyType::Static) continue;
            glm::vec2 p = ToGlm(rb->body_->GetPosition());
            if (!Differs(p, rb->syncedPosition_)) continue;
            Transform& t = rb->transform();
            t.SetPosition({p.x, p.y, t.Position().z});
            rb->syncedPosition_ = p;
        }
    }

    bool PairAlive(const Key& key, uint64_t id) const {
        auto it = touching.find(key);
        return it != touching.end() && it->second.id == id && it->second.a && it->second.b;
    }

    void DispatchContacts() {
        struct Now {
            Key key;
            Ref<Collider2D> a, b;
        };
        std::vector<Now> now;
        for (b2Contact* k = world.GetContactList(); k; k = k->GetNext()) {
            if (!k->IsTouching() || !k->IsEnabled()) continue;
            b2Fixture* fa = k->GetFixtureA();
            b2Fixture* fb = k->GetFixtureB();
            if (!fa->IsSensor() && !fb->IsSensor()) continue;
            Collider2D* ca = ColliderOf(fa);
            Collider2D* cb = ColliderOf(fb);
            if (!ca || !cb || !LayersMeet(*ca, *cb)) continue;
            if (ca->Serial() > cb->Serial()) std::swap(ca, cb);
            now.push_back({KeyOf(*ca, *cb), ca, cb});
        }
        std::sort(now.begin(), now.end(), [](const Now& x, const Now& y) { return x.key < y.key; });

        // Parted pairs first.
        std::vector<Pair> parted;
        for (auto it = touching.begin(); it != touching.end();) {
            bool still = std::binary_search(now.begin(), now.end(), Now{it->first, {}, {}},
                                            [](const Now& x, const Now& y) { return x.key < y.key; });
            if (still) {
                ++it;
            } else {
                parted.push_back(it->second);
                it = touching.erase(it);
            }
        }
        for (auto& p : parted) {
            if (Collider2D* a = p.a.Get(); a && p.b) Notify(TriggerKind::Exit, *a, *p.b);
            if (Collider2D* b = p.b.Get(); b && p.a) Notify(TriggerKind::Exit, *b, *p.a);
        }

        for (auto& n : now) {
            Collider2D* a = n.a.Get();
            Collider2D* b = n.b.Get();
            // Switched off (or rebuilt) by an earlier callback: no longer part of this step.
            if (!a || !b || !a->fixture_ || !b->fixture_) continue;
            auto it = touching.find(n.key);
            uint64_t id;
            if (it == touching.end()) {
                id = nextPairId++;
                touching.emplace(n.key, Pair{n.a, n.b, id});
                Notify(TriggerKind::Enter, *a, *b);
                if (PairAlive(n.key, id)) Notify(TriggerKind::Enter, *b, *a);
            } else {
                id = it->second.id;
            }
            if (PairAlive(n.key, id)) Notify(TriggerKind::Stay, *n.a, *n.b);
            if (PairAlive(n.key, id)) Notify(TriggerKind::Stay, *n.b, *n.a);
        }
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::~PhysicsSystem() {
    // Components outliving the system forget it (the b2World frees the bodies).
    for (auto& [s, c] : impl_->colliders) {
        c->system_ = nullptr;
        c->fixture_ = nullptr;
        c->body_ = nullptr;
    }
    for (auto& [s, rb] : impl_->bodies) {
        rb->system_ = nullptr;
        rb->body_ = nullptr;
    }
}

PhysicsSystem& PhysicsSystem::Install(World& world) {
    if (auto* s = world.GetSubsystem<PhysicsSystem>()) return *s;
    return world.AddSubsystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Find(const World& world) { return world.GetSubsystem<PhysicsSystem>(); }

void PhysicsSystem::PhysicsStep(float dt) {
    Impl& m = *impl_;
    m.SyncBodiesFromTransforms();
    m.Flush();
    m.world.Step(dt, kVelocityIterations, kPositionIterations);
    m.WriteBack();
    m.DispatchContacts();
}

std::vector<Collider2D*> PhysicsSystem::OverlapCircleAll(glm::vec2 center, float radius, uint32_t mask) {
    std::vector<Collider2D*> out;
    for (auto& [serial, c] : impl_->colliders) {
        if ((mask & (1u << c->layer_)) == 0) continue;
        if (ColliderGeometry::Of(*c).OverlapsCircle(center, radius)) out.push_back(c);
    }
    return out;
}

RaycastHit2D PhysicsSystem::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask) {
    RaycastHit2D best;
    glm::vec2 dir = glm::normalize(direction);
    // Box2D wants a finite segment; far beyond any battlefield.
    float length = std::min(distance, 1.0e6f);
    glm::vec2 end = origin + dir * length;
    float bestFraction = std::numeric_limits<float>::infinity();
    for (auto& [serial, c] : impl_->colliders) {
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
        if (fraction < bestFraction) {  // ties keep the older collider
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
    return impl_->touching.count(Impl::KeyOf(a, b)) > 0;
}

int PhysicsSystem::BodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsSystem::TouchingPairCount() const { return static_cast<int>(impl_->touching.size()); }
b2World& PhysicsSystem::Box2DWorld() { return impl_->world; }

void PhysicsSystem::AddBody(Rigidbody2D& rb) {
    Impl& m = *impl_;
    if (rb.body_) return;
    const Transform& t = rb.transform();
    glm::vec2 p = glm::vec2(t.Position());
    float angle = ColliderGeometry::AngleOf(t);
    b2BodyDef def;
    switch (rb.bodyType_) {
        case BodyType::Dynamic: def.type = b2_dynamicBody; break;
        case BodyType::Kinematic: def.type = b2_kinematicBody; break;
        case BodyType::Static: def.type = b2_staticBody; break;
    }
    def.position = ToB2(p);
    def.angle = angle;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    def.linearDamping = rb.linearDamping_;
    rb.body_ = m.world.CreateBody(&def);
    rb.system_ = this;
    rb.serial_ = m.nextBodySerial++;
    rb.syncedPosition_ = p;
    rb.syncedAngle_ = angle;
    m.ApplyMass(rb);
    if (rb.bodyType_ != BodyType::Static) rb.body_->SetLinearVelocity(ToB2(rb.pendingVelocity_));
    if (rb.bodyType_ == BodyType::Dynamic && rb.pendingForce_ != glm::vec2(0.0f))
        rb.body_->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
    rb.pendingVelocity_ = {};
    rb.pendingForce_ = {};
    m.bodies[rb.serial_] = &rb;
    MarkTreeDirty(rb.gameObject());
}

void PhysicsSystem::RemoveBody(Rigidbody2D& rb) {
    Impl& m = *impl_;
    if (!rb.body_) return;
    rb.pendingVelocity_ = ToGlm(rb.body_->GetLinearVelocity());
    // Colliders riding on it (or following it) move elsewhere on the next rebuild.
    for (auto& [s, c] : m.colliders) {
        if (c->body_ == rb.body_ || c->attached_.Get() == &rb) {
            m.DestroyFixture(*c);
            c->dirty_ = true;
        }
    }
    m.world.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    rb.system_ = nullptr;
    m.bodies.erase(rb.serial_);
    MarkTreeDirty(rb.gameObject());
}

void PhysicsSystem::ChangeBodyType(Rigidbody2D& rb) {
    if (!rb.body_) return;
    switch (rb.bodyType_) {
        case BodyType::Dynamic: rb.body_->SetType(b2_dynamicBody); break;
        case BodyType::Kinematic: rb.body_->SetType(b2_kinematicBody); break;
        case BodyType::Static: rb.body_->SetType(b2_staticBody); break;
    }
    impl_->ApplyMass(rb);
    MarkTreeDirty(rb.gameObject());
}

void PhysicsSystem::ApplyMass(Rigidbody2D& rb) { impl_->ApplyMass(rb); }

void PhysicsSystem::AddCollider(Collider2D& c) {
    c.system_ = this;
    c.dirty_ = true;
    impl_->colliders[c.Serial()] = &c;
    impl_->anyDirty = true;
}

void PhysicsSystem::RemoveCollider(Collider2D& c) {
    Impl& m = *impl_;
    m.DestroyFixture(c);
    m.colliders.erase(c.Serial());
    c.system_ = nullptr;
    c.dirty_ = true;
    // Its contacts end now, while both sides are still alive.
    std::vector<Impl::Pair> ended;
    for (auto it = m.touching.begin(); it != m.touching.end();) {
        if (it->first.first == c.Serial() || it->first.second == c.Serial()) {
            ended.push_back(it->second);
            it = m.touching.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ended) {
        if (Collider2D* a = p.a.Get(); a && p.b) Notify(TriggerKind::Exit, *a, *p.b);
        if (Collider2D* b = p.b.Get(); b && p.a) Notify(TriggerKind::Exit, *b, *p.a);
    }
}

void PhysicsSystem::MarkDirty(Collider2D& c) {
    c.dirty_ = true;
    impl_->anyDirty = true;
}

void PhysicsSystem::MarkTreeDirty(GameObject& root) {
    const Transform& r = root.transform();
    for (auto& [s, c] : impl_->colliders)
        if (c->gameObject().transform().IsChildOf(r)) c->dirty_ = true;
    impl_->anyDirty = true;
}

}  // namespace marimo

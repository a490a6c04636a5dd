#pragma once
// The definition of a component whose classes each bring their own Def: a unit class adds its
// values to its base class's (MarimoActor to Actor). One struct holds every part, so a reader
// fills it whole and GameObject::AddComponentWith gives each part to the base it belongs to.
// Every part must be a base of the component, each once.
//
//   struct ActorDef { ... };          class Actor : public Component, public ActorDef { ... };
//   struct MarimoActorDef { ... };    class MarimoActor : public Actor, public MarimoActorDef {
//                                         using Def = CombinedDef<ActorDef, MarimoActorDef>; };

namespace marimo {

template <class... Parts>
struct CombinedDef : Parts... {
    template <class T>
    void AssignTo(T& component) const {
        ((static_cast<Parts&>(component) = static_cast<const Parts&>(*this)), ...);
    }
};

}  // namespace marimo

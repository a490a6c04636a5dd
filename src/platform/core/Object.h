#pragma once
// Base of everything a scene holds (objects and components) and the weak handle to it.
// Every reference kept past the current call is a Ref<T>: it reads as null once its object is
// destroyed (freed at the end of the frame), so no dangling pointer can exist by construction.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace marimo {

namespace detail {
// One generation number per slot; a slot is reused once its object is gone, with the next
// generation, so the table is as long as the most objects alive at once. Built on first use and
// never freed (objects may outlive static destructors at exit). Objects live on the main thread.
struct LifeTable {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeSlots;
};
inline LifeTable* lifeTable = nullptr;
}  // namespace detail

// An object's life as plain data: the slot and generation it was given. It reads dead once the
// object is destroyed; copying one costs nothing and keeps nothing alive, so handles held by
// events, routines, tweens and Refs after their objects die hold no memory.
class LifeToken {
public:
    LifeToken() = default;
    bool Alive() const { return generation_ != 0 && detail::lifeTable->generations[slot_] == generation_; }

private:
    friend class Object;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0: never given
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    bool IsAlive() const { return token_.Alive(); }
    const LifeToken& Token() const { return token_; }

private:
    LifeToken token_;
};

// Thrown when a Ref is dereferenced while it reads as null (never set, or destroyed).
class DeadRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Builds and throws the DeadRefError for a Ref<type> (its message names the type).
[[noreturn]] void ThrowDeadRef(const std::type_info& type, bool wasSet);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) token_ = object->Token();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or null when never set or already destroyed.
    T* Get() const { return token_.Alive() ? ptr_ : nullptr; }
    // Dereferencing an absent object is a programming error: throws DeadRefError naming T.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        token_ = LifeToken();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        if (T* p = Get()) return *p;
        ThrowDeadRef(typeid(T), ptr_ != nullptr);
    }

    LifeToken token_;
    T* ptr_ = nullptr;
};

}  // namespace marimo

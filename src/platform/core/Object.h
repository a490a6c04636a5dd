#pragma once
// Base of everything a scene holds (objects and components) and the weak handle to it.
// Every reference kept past the current call is a Ref<T>: it reads as null once its object is
// destroyed (freed at the end of the frame), so no dangling pointer can exist by construction.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace marimo {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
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
    T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    // Dereferencing an absent object is a programming error: throws DeadRefError naming T.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        if (T* p = Get()) return *p;
        ThrowDeadRef(typeid(T), ptr_ != nullptr);
    }

    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace marimo

#pragma once
// Base of everything a scene holds (objects and components) and the weak handle to it.
// Every reference kept past the current call is a Ref<T>: it reads as null once its object is
// destroyed (freed at the end of the frame), so no dangling pointer can exist by construction.

#include <memory>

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
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace marimo

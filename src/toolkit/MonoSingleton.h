#pragma once
// Base of a persistent single instance of a component class T (the audio manager, the
// exception reporter). Instance() finds the one T in the loaded scenes or creates it on a new
// object "<T> (Singleton)" that survives scene loads. Once the application quits or the
// instance is destroyed the class is shutting down for the rest of the run and Instance()
// returns null with a warning; a new world (application start) clears both. A derived class
// that defines its own OnDestroy replaces the base's, so only quitting then sets the flag.

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/ClassState.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

template <class T>
class MonoSingleton : public Component {
public:
    static T* Instance() {
        RegisterReset();
        if (IsShuttingDown()) {
            Log::Warning("[Singleton] Instance '" + FullName() + "' already destroyed. Returning null.");
            return nullptr;
        }
        // Recursive: T's Awake or OnEnable, run while the instance is being made, may ask for it.
        std::lock_guard<std::recursive_mutex> lock(Lock());
        if (!_instance.Get()) {
            World& world = World::Current();
            if (T* found = world.FindObjectOfType<T>()) {
                _instance = Ref<T>(found);
            } else {
                GameObject& object = world.CreateObject(FullName() + " (Singleton)");
                _instance = Ref<T>(&object.AddComponent<T>());
                world.DontDestroyOnLoad(object);
            }
        }
        return _instance.Get();
    }

    static bool IsShuttingDown() {
        RegisterReset();
        // A derived class may replace OnApplicationQuit; a quit still counts.
        if (!isShuttingDown_ && World::Exists() && World::Current().QuitRequested()) isShuttingDown_ = true;
        return isShuttingDown_;
    }

    // T's full class name, as the messages show it.
    static std::string FullName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                    std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

protected:
    void OnApplicationQuit() override {
        RegisterReset();
        isShuttingDown_ = true;
    }
    void OnDestroy() override {
        RegisterReset();
        isShuttingDown_ = true;
    }

private:
    // One reset per instantiation, registered on the class's first use: a new world has no
    // instance and is not shutting down.
    static void RegisterReset() {
        static const ClassReset reset([] {
            _instance = {};
            isShuttingDown_ = false;
        });
    }

    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }

    static inline Ref<T> _instance;
    static inline std::atomic<bool> isShuttingDown_ = false;
};

}  // namespace marimo

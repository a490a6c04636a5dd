#pragma once
// Loads assets asynchronously through the world's AssetLoader and counts the loads in flight.
//
//   auto h = AssetLoadUtil::LoadAssetAsync<std::string>("data/units.json");
//   AssetLoadUtil::SetOnComplete(h, [](const std::string& text) { ... });
//
// Results are decoded by AssetDecoder<T>; std::string and std::vector<uint8_t> come built in,
// other asset types add a specialisation.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/AssetLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace marimo {

template <class T>
struct AssetDecoder;

template <>
struct AssetDecoder<std::vector<uint8_t>> {
    static std::vector<uint8_t> Decode(const AssetFile& f) { return f.bytes; }
};

template <>
struct AssetDecoder<std::string> {
    static std::string Decode(const AssetFile& f) { return std::string(f.bytes.begin(), f.bytes.end()); }
};

// The handle of one load (of one asset, or of a label's list).
template <class R>
struct AssetHandle {
    std::shared_ptr<AssetRequest> request;
    bool IsDone() const { return request && request->IsDone(); }
    bool Succeeded() const { return request && request->Succeeded(); }
};

class AssetLoadUtil {
public:
    // Loads still running; above 0 means loads are in flight. Readable and writable.
    static int LoadingCount;

    // Counted only once the load has started (completions come in a later frame), so a load
    // that cannot start (no world) leaves the count alone instead of holding it above 0 for good.
    template <class T>
    static AssetHandle<T> LoadAssetAsync(const std::string& key) {
        return {Counted(Loader().Load(key))};
    }

    template <class T>
    static AssetHandle<std::vector<T>> LoadAssetsAsync(const std::string& label) {
        return {Counted(Loader().LoadLabel(label))};
    }

    // Calls onComplete with the result when the load succeeds; nothing on failure. An empty
    // onComplete raises std::invalid_argument naming the key now rather than failing inside a
    // later frame.
    template <class T>
    static AssetHandle<T> SetOnComplete(AssetHandle<T> handle, std::function<void(const T&)> onComplete) {
        if (!handle.request) return handle;
        if (!onComplete)
            throw std::invalid_argument("AssetLoadUtil::SetOnComplete: the callback for '" + handle.request->Key() +
                                        "' is empty");
        handle.request->OnCompleted([onComplete = std::move(onComplete)](AssetRequest& r) {
            if (!r.Succeeded()) return;
            onComplete(DecodeResult<T>(r));
        });
        return handle;
    }

private:
    static std::shared_ptr<AssetRequest> Counted(std::shared_ptr<AssetRequest> request) {
        ++LoadingCount;
        request->OnCompleted([](AssetRequest&) { --LoadingCount; });
        return request;
    }

    template <class T>
    struct IsVector : std::false_type {};
    template <class E>
    struct IsVector<std::vector<E>> : std::true_type {};

    template <class T>
    static T DecodeResult(AssetRequest& r) {
        if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<uint8_t>>) {
            T out;
            for (auto& f : r.Files()) out.push_back(AssetDecoder<typename T::value_type>::Decode(f));
            return out;
        } else {
            if (r.Files().empty()) throw std::runtime_error("asset '" + r.Key() + "' has no content");
            return AssetDecoder<T>::Decode(r.Files().front());
        }
    }

    static AssetLoader& Loader() { return AssetLoader::Install(World::Current()); }
};

}  // namespace marimo

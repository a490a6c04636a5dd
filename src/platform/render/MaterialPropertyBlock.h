#pragma once
// A set of per-renderer material values, filled and handed to a renderer at once: read a
// renderer's overrides into a block (GetPropertyBlock), change it, apply it (SetPropertyBlock).
// A block is a plain copy; changing it does nothing until it is applied.

#include <map>
#include <string>
#include <string_view>

namespace marimo {

class MaterialPropertyBlock {
public:
    using Floats = std::map<std::string, float, std::less<>>;

    void SetFloat(std::string_view name, float value) {
        auto it = floats_.find(name);
        if (it == floats_.end())
            floats_.emplace(std::string(name), value);
        else
            it->second = value;
    }
    // Unset names read 0.
    float GetFloat(std::string_view name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    bool HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
    bool IsEmpty() const { return floats_.empty(); }
    void Clear() { floats_.clear(); }

    const Floats& AllFloats() const { return floats_; }
    void SetAll(Floats floats) { floats_ = std::move(floats); }

private:
    Floats floats_;
};

}  // namespace marimo

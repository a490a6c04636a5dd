#pragma once
// Shows a count, optionally followed by "/max" in a smaller size ("3<size=24>/8</size>"). Users
// may set the values every frame; the text is formatted and assigned at most once a frame,
// after the frame's updates, and only when a value was set since the last time.
// Its object must carry a Text, found on creation.

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Text;

class CounterText : public Component {
public:
    static constexpr const char* COUNT_PER_MAX_FORMAT = "<size={1}>/{0}</size>";

    // Size of the "/max" part relative to the text's font size.
    float _maxCountFontScale = 1.0f;

    int CurrentCount() const { return currentCount; }
    // Marks the text for rebuilding even when the value is unchanged.
    void SetCurrentCount(int count);
    std::optional<int> MaxCount() const { return maxCount; }
    void SetMaxCount(std::optional<int> max);

    // The text for these values: the count, then the markup for the maximum if there is one.
    static std::string Compose(int count, std::optional<int> max, float maxFontSize);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Text> text;
    int currentCount = 0;
    std::optional<int> maxCount;
    bool dirty = true;
    // What the text was last built from, and the text: counters set every frame to the same
    // values skip the formatting.
    bool composed_ = false;
    int composedCount_ = 0;
    std::optional<int> composedMax_;
    float composedMaxFontSize_ = 0.0f;
    std::string composedText_;
};

}  // namespace marimo

/*
 * Setters only store values and raise a dirty flag; LateUpdate turns them into markup through
 * Compose and hands the result to the Text that Awake found. A second check against the values
 * last composed skips the formatting when nothing differs. A change of the Text's font size alone
 * is picked up only at the next set.
 */
#include "presentation/CounterText.h"

#include <cstdint>
#include <string_view>

#include "platform/core/BitCast.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"

namespace marimo {

namespace {

// The shortest decimal that reads back as the same float: 24 -> "24", 12.5 -> "12.5".
// Fixed notation: the plain shortest form would write 0.0001 as "1e-04".
std::string ShortestDecimal(float v) { return NumberText::ShortestFixed(v); }

// Searching resumes after the inserted text, so a replacement containing `what` is not expanded
// again. `what` must not be empty, or the loop would never end.
void ReplaceAll(std::string& s, std::string_view what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

void CounterText::Awake() {
    text = GetComponent<Text>();
    if (!text) Log::Error("CounterText on '" + gameObject().Name() + "': the object has no Text to show the count");
}

void CounterText::SetCurrentCount(int count) {
    currentCount = count;
    dirty = true;
}

void CounterText::SetMaxCount(std::optional<int> max) {
    maxCount = max;
    dirty = true;
}

// For example, 5 with a maximum of 20 and size 12.5 gives "5<size=12.5>/20</size>".
std::string CounterText::Compose(int count, std::optional<int> max, float maxFontSize) {
    std::string out = std::to_string(count);
    if (max) {
        std::string part = COUNT_PER_MAX_FORMAT;
        ReplaceAll(part, "{0}", std::to_string(*max));
        ReplaceAll(part, "{1}", ShortestDecimal(maxFontSize));
        out += part;
    }
    return out;
}

void CounterText::LateUpdate() {
    if (!dirty) return;
    Text* t = text.Get();
    if (!t) return;
    // Cleared only once a Text is there, so a value set without one stays pending.
    dirty = false;
    const float maxFontSize = _maxCountFontScale * float(t->FontSize());
    if (!composed_ || currentCount != composedCount_ || maxCount != composedMax_ ||
        BitCast<uint32_t>(maxFontSize) != BitCast<uint32_t>(composedMaxFontSize_)) {
        composedText_ = Compose(currentCount, maxCount, maxFontSize);
        composed_ = true;
        composedCount_ = currentCount;
        composedMax_ = maxCount;
        composedMaxFontSize_ = maxFontSize;
    }
    // The text may have been changed elsewhere since: put ours back.
    if (t->GetText() != composedText_) t->SetText(composedText_);
}

}  // namespace marimo

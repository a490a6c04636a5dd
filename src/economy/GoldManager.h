#pragma once
// The gold the squad carries. No bounds here: callers test before they subtract.
// Scene-wide single instance: enabling one makes it Current, disabling any empties Current.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class GoldManager : public Component {
public:
    static GoldManager* Current() { return current_.Get(); }

    // Raised with the new value on every write, also when it is unchanged.
    Event<int> OnChangeGold;

    int Gold() const { return gold; }
    void SetGold(int value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int gold = 0;

    static inline Ref<GoldManager> current_;
    friend struct GoldManagerReset;
};

}  // namespace marimo

/*
 * Stores the squad's gold and announces each write through OnChangeGold.
 */
#include "economy/GoldManager.h"

#include "platform/core/ClassState.h"

namespace marimo {

struct GoldManagerReset {
    static void Run() { GoldManager::current_.Reset(); }
};
static const ClassReset goldManagerReset([] { GoldManagerReset::Run(); });

void GoldManager::OnEnable() { current_ = this; }
void GoldManager::OnDisable() { current_.Reset(); }

// The field is written before the event, so a listener that calls Gold() already reads the new
// value.
void GoldManager::SetGold(int value) {
    gold = value;
    OnChangeGold.Invoke(value);
}

}  // namespace marimo

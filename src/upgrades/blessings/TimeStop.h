#pragma once
// Stops the enemies that exist now for `duration` seconds of game time. The wait runs on the
// global routine runner, so it goes on whatever happens to the button. Uses may overlap: an
// enemy walks again only when the last running stop that halted it has ended. Enemies made
// during a stop are not halted; attacks are not stopped.

#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo {

class TimeStop : public BlessMethodBase {
public:
    using BlessMethodBase::BlessMethodBase;

    float duration = 0.0f;  // seconds of game time

    const char* KindName() const override { return "TimeStop"; }
    void DoAction() override;

    // Sets MoveSpeedScale01 of every existing enemy to `scale` at once, whatever stops run
    // (a tool for scenes and tests; the blessing itself counts overlapping stops).
    static void SetEnemiesMoveSpeedScale(float scale);

    // Fields: "sfx" (optional), "duration" (0 or more).
    static std::shared_ptr<TimeStop> FromData(const std::string& name, const DataNode& node,
                                              const LoadContext& context);

private:
    static Routine TimeStopRoutine(float duration);
};

}  // namespace marimo

/*
 * Keeps the player's comfort switches in the shared Settings and pushes their effect into
 * class-wide state: the target frame rate, the text scale, and the flash and shake of the
 * feedback. How strong each effect is comes from one ComfortData value, so Configure belongs
 * before ApplyStored. The setters store first and then apply; vibration has nothing to apply and
 * is looked up at each buzz.
 */
#include "flow/ComfortSettings.h"

#include <string>

#include "combat/FeedbackController.h"
#include "flow/StaticInitializer.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Application.h"
#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/device/Vibration.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Text.h"

namespace marimo {

namespace {

// Holds the struct's defaults until Configure runs, and again after a class reset.
ComfortData data;
const ClassReset comfortReset([] { data = {}; });

// A stored switch: 0 or 1. Anything else is reported, read as off and left in the file.
bool Stored(const char* key) {
    const Settings& s = Settings::Shared();
    // A key that was never stored gives 0, so it reads as off without a warning.
    const int v = s.GetInt(key, 0);
    if (v != 0 && v != 1)
        Log::Warning(s.FilePath().string() + ": \"" + key + "\" is " + std::to_string(v) + ", not 0 or 1; read as off");
    return v == 1;
}

void Store(const char* key, bool on) {
    Settings& s = Settings::Shared();
    s.SetInt(key, on ? 1 : 0);
    s.Save();
}

// Off sets the fixed default, not the rate in force before, so either way a rate set elsewhere is
// overwritten.
void ApplyBatterySaver(bool on) {
    Application::SetTargetFrameRate(on ? data.batterySaverFrameRate : StaticInitializer::TARGET_FRAME_RATE);
}

void ApplyLargerText(bool on) { Text::SetTextScale(on ? data.largerTextScale : 1.0f); }

// Flashes are only scaled, to 0.3 with the default data, while shakes stop altogether; hence the
// flag is the opposite of the switch.
void ApplyReducedFlashes(bool on) {
    FeedbackController::flashScale = on ? data.reducedFlashScale : 1.0f;
    FeedbackController::shakeEnabled = !on;
}

}  // namespace

ComfortData ComfortData::Read(const DataNode& n, const LoadContext&) {
    n.CheckFields({"batterySaverFrameRate", "reducedFlashScale", "largerTextScale", "levelUpBuzzSeconds", "totemBuzzSeconds",
                   "hardHitBuzzSeconds", "hardHitShare", "buzzStrength"});
    ComfortData d;
    // The normal rate is the upper limit, so the saver cannot raise the frame rate.
    d.batterySaverFrameRate = ReadIntIn(n, "batterySaverFrameRate", 10, StaticInitializer::TARGET_FRAME_RATE);
    d.reducedFlashScale = ReadFloatIn(n, "reducedFlashScale", 0.0f, 1.0f);
    d.largerTextScale = ReadFloatIn(n, "largerTextScale", 1.0f, 2.0f);
    d.levelUpBuzzSeconds = ReadFloatIn(n, "levelUpBuzzSeconds", 0.01f, 1.0f);
    d.totemBuzzSeconds = ReadFloatIn(n, "totemBuzzSeconds", 0.01f, 1.0f);
    d.hardHitBuzzSeconds = ReadFloatIn(n, "hardHitBuzzSeconds", 0.01f, 1.0f);
    d.hardHitShare = ReadFloatIn(n, "hardHitShare", 0.01f, 1.0f);
    d.buzzStrength = ReadFloatIn(n, "buzzStrength", 0.0f, 1.0f);
    return d;
}

// Replaces the numbers only: effects already applied keep the old ones until ApplyStored or a
// setter runs again, while Buzz and HardHitShare use the new ones at once.
void ComfortSettings::Configure(const ComfortData& d) { data = d; }

void ComfortSettings::ApplyStored() {
    ApplyBatterySaver(Stored(BATTERY_SAVER_KEY));
    ApplyReducedFlashes(Stored(REDUCED_FLASHES_KEY));
    ApplyLargerText(Stored(LARGER_TEXT_KEY));
}

// The getters read the file's value without the warning Stored gives; a stored 2 is simply off.
bool ComfortSettings::BatterySaver() { return Settings::Shared().GetInt(BATTERY_SAVER_KEY, 0) == 1; }

void ComfortSettings::SetBatterySaver(bool on) {
    Store(BATTERY_SAVER_KEY, on);
    ApplyBatterySaver(on);
}

bool ComfortSettings::ReducedFlashes() { return Settings::Shared().GetInt(REDUCED_FLASHES_KEY, 0) == 1; }

void ComfortSettings::SetReducedFlashes(bool on) {
    Store(REDUCED_FLASHES_KEY, on);
    ApplyReducedFlashes(on);
}

bool ComfortSettings::VibrationOn() { return Settings::Shared().GetInt(VIBRATION_KEY, 0) == 1; }

void ComfortSettings::SetVibration(bool on) { Store(VIBRATION_KEY, on); }

void ComfortSettings::Buzz(BuzzKind kind) {
    if (!VibrationOn()) return;
    // HardHit is the remaining case, so a kind added without its own branch would buzz for that
    // length.
    const float seconds = kind == BuzzKind::LevelUp ? data.levelUpBuzzSeconds
                          : kind == BuzzKind::Totem ? data.totemBuzzSeconds
                                                    : data.hardHitBuzzSeconds;
    Vibration::Vibrate(seconds, data.buzzStrength);
}

float ComfortSettings::HardHitShare() { return data.hardHitShare; }

bool ComfortSettings::LargerText() { return Settings::Shared().GetInt(LARGER_TEXT_KEY, 0) == 1; }

void ComfortSettings::SetLargerText(bool on) {
    Store(LARGER_TEXT_KEY, on);
    ApplyLargerText(on);
}

}  // namespace marimo

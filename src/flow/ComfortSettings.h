#pragma once
// The player's comfort settings, stored with the volumes: battery saver (the window draws at
// a lower frame rate while the game's physics stays on its fixed step) and reduced flashes (hit
// flashes toned down, screen shakes off) and larger text (every text one step up). All default
// to off.

#include "platform/assets/LoadContext.h"

namespace marimo {

class DataNode;

struct ComfortData {
    int batterySaverFrameRate = 30;   // frames a second with the battery saver on
    float reducedFlashScale = 0.3f;   // a hit flash's strength with reduced flashes on
    float largerTextScale = 1.2f;     // every text's size with larger text on
    float levelUpBuzzSeconds = 0.15f; // the buzzes, with vibration on: at a level-up,
    float totemBuzzSeconds = 0.25f;   // a totem built,
    float hardHitBuzzSeconds = 0.06f; // a marimo hit hard,
    float hardHitShare = 0.25f;       // which is this share of its health or more in one frame
    float buzzStrength = 0.8f;
    static ComfortData Read(const DataNode& n, const LoadContext& context = {});
};

class ComfortSettings {
public:
    static constexpr const char* BATTERY_SAVER_KEY = "batterySaver";
    static constexpr const char* REDUCED_FLASHES_KEY = "reducedFlashes";
    static constexpr const char* LARGER_TEXT_KEY = "largerText";
    static constexpr const char* VIBRATION_KEY = "vibration";

    static void Configure(const ComfortData& data);
    // Puts the stored choices in force (at start, after the default frame rate is set).
    static void ApplyStored();

    static bool BatterySaver();
    static void SetBatterySaver(bool on);
    static bool ReducedFlashes();
    static void SetReducedFlashes(bool on);
    // Applies to screens built afterwards (they fit their texts when built).
    static bool LargerText();
    static void SetLargerText(bool on);
    // Vibration: only offered where the device can buzz (Vibration::Available).
    static bool VibrationOn();
    static void SetVibration(bool on);
    // A buzz of that kind, when vibration is on.
    enum class BuzzKind { LevelUp, Totem, HardHit };
    static void Buzz(BuzzKind kind);
    static float HardHitShare();
};

}  // namespace marimo

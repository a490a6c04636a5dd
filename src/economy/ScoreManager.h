#pragma once
// The run's score and its text. Awards are made by the callers, which write the old score plus
// the award. Scene-wide single instance: enabling one makes it Current, disabling any empties it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Text;

class ScoreManager : public Component {
public:
    static constexpr const char* SCORE_FORMAT = "SCORE {0}";  // without the string tables
    static constexpr const char* SCORE_KEY = "hud.score";

    // Editor field: the score's text; optional.
    Ref<marimo::Text> text;

    static ScoreManager* Current() { return current_.Get(); }

    int Score() const { return score; }
    // Stores the value and writes it to the text as a plain decimal.
    void SetScore(int value);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The run starts from 0, text included.
    void Start() override;

private:
    int score = 0;

    static inline Ref<ScoreManager> current_;
    friend struct ScoreManagerReset;
};

}  // namespace marimo

/*
 * Holds the score and keeps its text in step, since Start and other callers go through SetScore.
 */
#include "economy/ScoreManager.h"

#include "platform/core/Strings.h"
#include "platform/core/ClassState.h"
#include "platform/core/Format.h"
#include "platform/ui/Text.h"

namespace marimo {

struct ScoreManagerReset {
    static void Run() { ScoreManager::current_.Reset(); }
};
static const ClassReset scoreManagerReset([] { ScoreManagerReset::Run(); });

void ScoreManager::OnEnable() { current_ = this; }
void ScoreManager::OnDisable() { current_.Reset(); }
void ScoreManager::Start() { SetScore(0); }

void ScoreManager::SetScore(int value) {
    score = value;
    // The built-in format stands in while the string tables are not loaded; the score is stored
    // even with no text wired.
    if (auto* t = text.Get()) t->SetText(Format(Strings::Loaded() ? Strings::Get(SCORE_KEY) : std::string(SCORE_FORMAT), {value}));
}

}  // namespace marimo

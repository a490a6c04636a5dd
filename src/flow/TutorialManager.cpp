/*
 * Steps through a list of page objects with the game clock stopped; the next press on the last
 * page and the close control both end in _Close, which destroys the manager's own object.
 */
#include "flow/TutorialManager.h"

#include <stdexcept>
#include <string>

#include "flow/AnalyticsManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace marimo {

void TutorialManager::Awake() {
    if (tutorialScreens.empty())
        throw std::invalid_argument("TutorialManager on \"" + gameObject().Name() + "\": tutorialScreens is empty");
}

void TutorialManager::OnEnable() { Time::SetTimeScale(0.0f); }

void TutorialManager::OnDisable() { Time::SetTimeScale(1.0f); }

void TutorialManager::Start() {
    AnalyticsManager::Event("f_tutorial_start");
    UpdatePage(0);
}

// Leaves currentPage alone, so after a direct call _NextPage still counts from the old page.
void TutorialManager::UpdatePage(int page) {
    if (page < 0 || page >= static_cast<int>(tutorialScreens.size()))
        throw std::out_of_range("TutorialManager: page " + std::to_string(page) + " of " +
                                std::to_string(tutorialScreens.size()));
    for (auto& screen : tutorialScreens)
        if (GameObject* s = screen.Get()) s->SetActive(false);
    if (GameObject* s = tutorialScreens[static_cast<size_t>(page)].Get()) s->SetActive(true);
}

void TutorialManager::_NextPage() {
    // A second press in the frame that ended the tutorial must not log the start again.
    if (gameObject().IsPendingDestroy()) return;
    currentPage += 1;
    // With 3 pages, a press on page index 2 makes currentPage 3; 3 < 3 fails, so the tutorial
    // closes.
    if (currentPage < static_cast<int>(tutorialScreens.size())) {
        UpdatePage(currentPage);
        return;
    }
    _Close();
}

void TutorialManager::_Close() {
    if (gameObject().IsPendingDestroy()) return;
    // Must precede Destroy: TutorialClose reads Finished() in its OnDisable, and false there would
    // leave the seen setting unwritten.
    finished_ = true;
    AnalyticsManager::Event("f_game_start");
    World::Current().Destroy(&gameObject());
}

}  // namespace marimo

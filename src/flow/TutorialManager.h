#pragma once
// The tutorial: pages shown one at a time while the game is paused (time scale 0 from when it
// is enabled until it is disabled or destroyed). Paging past the last page logs
// "f_game_start" and removes the tutorial's own object, which resumes the game; closing it early
// (its close control, or Escape) does the same from any page.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class GameObject;

class TutorialManager : public Component {
public:
    std::vector<Ref<GameObject>> tutorialScreens;  // editor: one per page, in reading order; not empty
    int currentPage = 0;

    // Shows only `page`; a page outside the list raises std::out_of_range.
    void UpdatePage(int page);
    // Bound to the pages' next-page control.
    void _NextPage();
    // Bound to the pages' close control: ends the tutorial at once.
    void _Close();
    // Whether the player ended it (read through or closed), rather than a scene load taking it.
    bool Finished() const { return finished_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    bool finished_ = false;
};

}  // namespace marimo

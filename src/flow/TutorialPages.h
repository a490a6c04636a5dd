#pragma once
// The play scene's keeper of the tutorial and the rule of when its pages show: at the start of
// the first run (until the stored setting `seenKey` is set, which reading through the pages
// does), and again whenever the pause menu's "how to play" is pressed. Opened over the menu,
// the pages hand back the clock the menu holds (stopped) when read through, instead of the
// tutorial's usual running clock. The pages themselves are the screen's to build
// (content/TutorialScreen), on a layer above the pause menu's.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class PauseMenu;
class TutorialManager;
class World;

class TutorialPages : public Component {
public:
    // Builds the pages' layer with its manager, over everything; called when they open.
    using PagesBuilder = std::function<TutorialManager&(World& world)>;

    // Set before enabling.
    std::string seenKey;  // the stored setting that says the pages were read through
    PagesBuilder buildPages;
    Ref<PauseMenu> pauseMenu;  // listened to for "how to play"; may be null

    // Whether the pages were read through before (the stored setting).
    bool Seen() const;
    // Opens the pages over everything unless they are open already; returns them.
    TutorialManager& Open();
    // Ends the open pages as the player would (seen, clock handed back); nothing when closed.
    void Close();
    // The open tutorial, or null.
    TutorialManager* Current() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class TutorialClose;
    void Closed(bool finished, float timeScaleBefore, bool menuOpenBefore);

    Ref<TutorialManager> open_;
    bool firstFrameDone_ = false;
    int menuToken_ = 0;
};

}  // namespace marimo

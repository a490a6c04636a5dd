#include "flow/TutorialPages.h"

#include <stdexcept>

#include "flow/PauseMenu.h"
#include "flow/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"

namespace marimo {

// On the tutorial's object after its TutorialManager, so its OnDisable comes after the
// manager's: ended by the player, it hands back the clock as it was before the pages opened
// (stopped under the pause menu) rather than the manager's running one.
class TutorialClose : public Component {
public:
    Ref<TutorialPages> keeper;
    Ref<TutorialManager> manager;
    float timeScaleBefore = 1.0f;
    bool menuOpenBefore = false;

protected:
    void OnDisable() override {
        const TutorialManager* m = manager.Get();
        // Anything else (a scene load) leaves the manager's running clock for the next scene.
        const bool finished = m && m->Finished();
        if (TutorialPages* k = keeper.Get()) k->Closed(finished, timeScaleBefore, menuOpenBefore);
    }
};

bool TutorialPages::Seen() const {
    return Settings::Shared().GetInt(seenKey, 0) != 0;
}

TutorialManager* TutorialPages::Current() const {
    TutorialManager* m = open_.Get();
    return m && !m->gameObject().IsPendingDestroy() ? m : nullptr;
}

void TutorialPages::OnEnable() {
    if (PauseMenu* menu = pauseMenu.Get()) {
        Ref<TutorialPages> self(this);
        menuToken_ = menu->onHowToPlay.Subscribe(*this, [self] {
            if (TutorialPages* t = self.Get()) t->Open();
        });
        // The pages lie over the menu: Escape closes them first.
        menu->SetOverlay({[self] {
                              const TutorialPages* t = self.Get();
                              return t && t->Current();
                          },
                          [self] {
                              if (TutorialPages* t = self.Get()) t->Close();
                          }});
    }
}

void TutorialPages::OnDisable() {
    if (PauseMenu* menu = pauseMenu.Get()) {
        menu->onHowToPlay.Unsubscribe(menuToken_);
        menu->SetOverlay({});
    }
    menuToken_ = 0;
}

void TutorialPages::Close() {
    if (TutorialManager* m = Current()) m->_Close();
}

void TutorialPages::Update() {
    // The first frame's starts are done by now (the offer's selector runs the clock on its
    // first frame), so the pages stop the clock for good.
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    if (!Seen()) Open();
}

TutorialManager& TutorialPages::Open() {
    if (TutorialManager* open = Current()) return *open;
    if (!buildPages)
        throw std::logic_error("TutorialPages on \"" + gameObject().Name() + "\" has no pages to build");
    firstFrameDone_ = true;
    World& world = gameObject().GetWorld();
    const float timeScaleBefore = Time::TimeScale();
    const PauseMenu* menu = pauseMenu.Get();
    const bool menuOpenBefore = menu && menu->IsOpen();

    World::ConstructionScope scope(world);
    TutorialManager& manager = buildPages(world);
    manager.gameObject().AddComponentWith<TutorialClose>([&](TutorialClose& c) {
        c.keeper = this;
        c.manager = &manager;
        c.timeScaleBefore = timeScaleBefore;
        c.menuOpenBefore = menuOpenBefore;
    });
    open_ = &manager;
    return manager;
}

void TutorialPages::Closed(bool finished, float timeScaleBefore, bool menuOpenBefore) {
    open_ = {};
    if (!finished) return;
    Settings& settings = Settings::Shared();
    if (settings.GetInt(seenKey, 0) == 0) {
        settings.SetInt(seenKey, 1);
        settings.Save();
    }
    // The clock stays stopped while a layer is left. A menu opened under the pages (the app
    // went to the background) found them holding the clock: it gives back theirs when it closes.
    PauseMenu* menu = pauseMenu.Get();
    if (menu && menu->IsOpen()) {
        if (!menuOpenBefore) menu->SetResumeTimeScale(timeScaleBefore);
        Time::SetTimeScale(0.0f);
        return;
    }
    Time::SetTimeScale(timeScaleBefore);
}

}  // namespace marimo

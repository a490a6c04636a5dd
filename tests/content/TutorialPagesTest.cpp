/*
 * Runs the tutorial pages, their keeper and the pause menu together and checks who holds the game
 * clock while they are up. The fixture builds the menu from shipped data, and each test then
 * builds a keeper beside a component that sets the clock running on its first frame. Pages appear
 * by themselves on a first run or through the menu's how-to-play button, and are left by taps,
 * keys or the close button. The time scale must stay 0 until the last open layer is gone, then
 * return to 1. The seen flag in the settings decides whether a new keeper shows the pages, so
 * tests about the menu set it before building one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "combat/CountingCue.h"
#include "content/Languages.h"
#include "content/PauseMenuScreen.h"
#include "content/TutorialScreen.h"
#include "flow/AnalyticsManager.h"
#include "flow/TutorialManager.h"
#include "flow/TutorialPages.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITestSupport.h"
#include "support/CatalogRead.h"
#include "support/ThrownMessage.h"
#include "support/UseLanguages.h"

namespace marimo {
namespace {

// Stands in for the play scene's offer selector, which runs the clock on its first frame.
class RunsClockOnStart : public Component {
protected:
    // The scale of 1 set here works against the pages' stop. If the pages set 0 just once before
    // this runs, the game would move behind them.
    void Start() override { Time::SetTimeScale(1.0f); }
};

// Bases are built before members and destroyed after them, so the settings folder base is in place
// before the world exists and outlives it.
class TutorialPagesTest : public testing::OwnSettingsFolder, public ::testing::Test {
protected:
    // The comma expression resets the input and sets the screen size for their effects, then
    // stores 0. Members are initialised in the order they are declared, so this happens after
    // world is built but before the body creates a canvas, whose layout and taps depend on that
    // size.
    TutorialPagesTest()
        : screen((Input::Reset(), Screen::SetHeadlessScreen({0, 0, 1080, 1920}), 0)),
          data(std::make_shared<TutorialData>(
              ReadCatalogFile<TutorialData>(AssetLoader::DefaultRoot(), "tutorial.json"))) {
        // Empty scenes under these two names let a load by name succeed without building anything.
        world.RegisterScene("MainScene", [](World&) {});
        world.RegisterScene("Title", [](World&) {});
        Canvas& hud = UIFactory::CreateCanvas(world, "Screen");
        auto file = DataFile::Load(AssetLoader::DefaultRoot() + "/data/pause_menu.json");
        menu = &PauseMenuScreen::Build(world, hud.transform(),
                                       PauseMenuData::Read(file.Root().Child("pauseMenu")));
        AnalyticsManager::Logged().Subscribe([this](const std::string& e) { events.push_back(e); });
    }

    // Creates the keeper first and the clock-starting object second; the Start of the latter runs
    // in the next stepped frame. A second call adds another such object, so the clock is set to 1
    // again there too.
    TutorialPages& BuildKeeper() {
        TutorialPages& keeper = TutorialScreen::BuildKeeper(world, data, menu);
        world.CreateObject("Selector").AddComponent<RunsClockOnStart>();
        return keeper;
    }

    // The shown page's next button.
    Button* Next() const {
        // Several pages may have a button called "Next", so the name alone is not enough; the
        // active hierarchy picks the one on show. Null means that no page is up.
        for (Button* b : world.FindObjectsOfType<Button>())
            if (b->gameObject().Name() == "Next" && b->gameObject().ActiveInHierarchy()) return b;
        return nullptr;
    }
    // Page objects are numbered from 1, hence the loop from 1 up to and including the page count.
    // An object that does not exist counts as not shown.
    int ShownPages() const {
        int n = 0;
        for (size_t i = 1; i <= data->pages.size(); ++i)
            if (GameObject* p = world.FindObject("Page " + std::to_string(i)); p && p->ActiveSelf()) ++n;
        return n;
    }
    // Taps "next" through every page with the pointer, over whatever lies below the pages.
    void ReadThrough() {
        // The tap position comes from the data's buttonY, so moving the button in the data moves
        // the taps too.
        const glm::vec2 at = uitest::Px(0.0f, data->buttonY);
        for (size_t i = 0; i < data->pages.size(); ++i) {
            ASSERT_NE(Next(), nullptr) << "page " << i + 1;
            EXPECT_EQ(ShownPages(), 1);
            // Press and release go into separate frames, so the button can see one and then the
            // other. Three pages therefore take six frames. A failed ASSERT leaves just this
            // helper, and the calling test goes on.
            Input::InjectPointerDown(0, at);
            world.StepFrames(1);
            Input::InjectPointerUp(0, at);
            world.StepFrames(1);
        }
    }

    TestWorld world;
    int screen;  // the headless screen set before anything is built
    std::shared_ptr<TutorialData> data;
    // Points at the menu component that lives in world; the fixture does not own it.
    PauseMenu* menu = nullptr;
    std::vector<std::string> events;
};

TEST_F(TutorialPagesTest, TheFirstRunShowsThePagesWithTheGameStoppedAndReadingThemThroughIsStored) {
    ASSERT_GE(data->pages.size(), 3u);
    TutorialPages& keeper = BuildKeeper();
    EXPECT_FALSE(keeper.Seen());
    world.StepFrames(1);
    ASSERT_NE(keeper.Current(), nullptr);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f) << "still stopped after the first frame's starts";
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    ReadThrough();
    EXPECT_EQ(keeper.Current(), nullptr);
    EXPECT_EQ(world.FindObject("Tutorial"), nullptr);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(keeper.Seen());
    // Opens the settings anew from the data directory instead of asking the shared object, which
    // would show the flag even if it had not been written out.
    EXPECT_EQ(Settings::Open(Device::DataDirectory()).GetInt(data->seenKey), 1) << "saved at once";
    EXPECT_EQ(std::count(events.begin(), events.end(), "f_game_start"), 1);

    // The next run does not show them.
    world.Destroy(&keeper.gameObject());
    world.StepFrames(1);
    TutorialPages& next = BuildKeeper();
    world.StepFrames(2);
    EXPECT_EQ(next.Current(), nullptr);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TutorialPagesTest, HowToPlayOpensThePagesOverThePauseMenuAndLeavesTheGameStoppedUnderIt) {
    // With the flag set before the keeper is built, no first-run pages come up and the menu button
    // alone opens them.
    Settings::Shared().SetInt(data->seenKey, 1);
    TutorialPages& keeper = BuildKeeper();
    world.StepFrames(2);
    ASSERT_EQ(keeper.Current(), nullptr);
    menu->Open();
    menu->_OnClickHowToPlay();
    ASSERT_NE(keeper.Current(), nullptr);
    menu->_OnClickHowToPlay();  // a second press while they are open opens nothing more
    world.StepFrames(1);
    EXPECT_EQ(world.FindObjectsOfType<TutorialManager>().size(), 1u);
    const auto* layer = world.FindObject("Tutorial")->GetComponent<Canvas>();
    const auto* menuLayer = menu->gameObject().GetComponent<Canvas>();
    EXPECT_GT(layer->SortingOrder(), menuLayer->SortingOrder()) << "the pages draw over the menu";

    // The taps land where the pages lie over the menu. One that fell through could press something
    // there, which the check for the open menu would help to show.
    ReadThrough();
    EXPECT_EQ(keeper.Current(), nullptr);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f) << "the menu still holds the game";
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    menu->Close();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TutorialPagesTest, AMenuOpenedUnderTheFirstRunPagesHoldsTheGameUntilItClosesToo) {
    TutorialPages& keeper = BuildKeeper();
    world.StepFrames(1);
    ASSERT_NE(keeper.Current(), nullptr);
    // Here the menu opens second but closes last. Both layers hold the clock, so ending the pages
    // must not bring back the scale of 1 they found at the start.
    menu->Open();  // the app went to the background with the pages up
    ReadThrough();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    menu->Close();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "the last layer gives the game its clock back";
}

// Escape and P go to the top layer first: over the menu the pages take them, and the clock
// stays stopped until the last layer is gone.
TEST_F(TutorialPagesTest, KeysOverTheMenuGoToThePagesFirst) {
    Settings::Shared().SetInt(data->seenKey, 1);
    struct Case {
        Key key;
        // Escape closes the pages, while P is swallowed and leaves them up. In both cases the menu
        // underneath must not react.
        bool closesPages;
    } cases[] = {{Key::Escape, true}, {Key::P, false}};
    // One keeper serves both rounds, so each round has to end with pages and menu closed and the
    // clock at 1.
    TutorialPages& keeper = BuildKeeper();
    world.StepFrames(2);
    auto press = [&](Key key) {
        Input::InjectKey(key, true);
        world.StepFrames(1);
        Input::InjectKey(key, false);
        world.StepFrames(1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == Key::Escape ? "Escape" : "P");
        menu->Open();
        menu->_OnClickHowToPlay();
        world.StepFrames(1);
        ASSERT_NE(keeper.Current(), nullptr);
        press(c.key);
        EXPECT_EQ(keeper.Current() == nullptr, c.closesPages);
        EXPECT_TRUE(menu->IsOpen()) << "the menu under the pages stays";
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
        world.StepFrames(3);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
        // After P the pages are still up and need this Escape; after the Escape case they are gone
        // and it is skipped. Without the condition, the key would close the menu here and the last
        // Escape would meet no open layer.
        if (keeper.Current()) press(Key::Escape);
        EXPECT_EQ(keeper.Current(), nullptr);
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
        press(Key::Escape);
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(TutorialPagesTest, TheCloseButtonEndsThePagesAtAnyPage) {
    TutorialPages& keeper = BuildKeeper();
    world.StepFrames(1);
    ASSERT_NE(keeper.Current(), nullptr);
    GameObject* close = world.FindObject("Close");
    ASSERT_NE(close, nullptr);
    // The handler is invoked on the first page, so the pages end without "next" having been
    // pressed at all.
    close->GetComponent<Button>()->onClick.Invoke();
    world.StepFrames(1);
    EXPECT_EQ(keeper.Current(), nullptr);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(keeper.Seen()) << "skipped on purpose: not shown again at the next run";
}

TEST_F(TutorialPagesTest, BadDataNamesTheFileAndPath) {
    UseLanguages(AssetLoader::DefaultRoot());  // an unknown text key is refused
    std::ifstream in(AssetLoader::DefaultRoot() + "/" + TutorialData::FILE_NAME);
    std::stringstream s;
    s << in.rdbuf();
    const std::string shipped = s.str();
    struct Case {
        std::string from, to, path;
    };
    // Each case spoils one spot of the shipped text. A wrong value is reported at its own field,
    // as with flip, while a rule about two fields, such as move without period or label together
    // with sprite, is reported at the picture entry. Indexes count from 0, so pages[1].picture[1]
    // is the second entry of the second page.
    for (const Case& c : {Case{R"("sortingOrder": 60)", R"("sortingOrder": 6.5)", "$.tutorial.sortingOrder"},
                          Case{R"("pageFormat": "tutorial.page")", R"("pageFormat": "tutorial.pages")", "$.tutorial.pageFormat"},
                          Case{R"("move": [0, 60], "period": 1.6)", R"("move": [0, 60])", "$.tutorial.pages[1].picture[1]"},
                          Case{R"("flip": true, "move": [60, 60])", R"("flip": "yes", "move": [60, 60])",
                               "$.tutorial.pages[0].picture[4].flip"},
                          Case{R"("label": "tutorial.plusOne")", R"("label": "tutorial.plusOne", "sprite": "coin_1")", "$.tutorial.pages[2].picture[11]"}}) {
        std::string text = shipped;
        const auto at = text.find(c.from);
        // The snippets must match the shipped file to the letter, and the first match is the one
        // replaced. When the data is edited, this stops the test with the snippet that no longer
        // fits, before replace is given a position that does not exist.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string msg = testing::ThrownMessage(
            [&] { TutorialData::Read(DataFile::Parse(text, "tutorial.json").Root().Child("tutorial")); });
        EXPECT_NE(msg.find("tutorial.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
    }
}

}  // namespace
}  // namespace marimo

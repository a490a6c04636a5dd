// Every text of every screen fits its box, in every language and at both text sizes: the title
// and its settings, the play screen's HUD, the tutorial's pages, the pause menu, an ability
// offer, each blessing's guide and the end screens.

#include <gtest/gtest.h>

#include <ostream>

#include "content/GameContent.h"
#include "flow/ComfortSettings.h"
#include "flow/FlowHost.h"
#include "platform/assets/AssetLoader.h"
#include "platform/backend/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/blessings/BlessButtonBase.h"

namespace marimo {
namespace {

struct FitCase {
    const char* locale;
    bool larger;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.locale << (c.larger ? " larger" : " normal"); }

struct TextFitTest : ::testing::TestWithParam<FitCase> {
    TestWorld world;
    testing::LogCapture log;
    std::shared_ptr<GameContent> content;
    std::string overflows;

    void SetUp() override {
        Device::OverridePreferredLocales(std::vector<std::string>{GetParam().locale});
        Settings::Shared().SetInt(ComfortSettings::LARGER_TEXT_KEY, GetParam().larger ? 1 : 0);
        Platform::Install(world);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
        FlowHost::Start(world, {true, "", ""}, content->flow);
        content->RegisterScenes(world);
    }

    // Every text with content now in the world, against its element's box (a pixel of slack).
    void Measure(const std::string& screen) {
        for (GameObject* o : world.AllObjects()) {
            const Text* t = o->GetComponent<Text>();
            if (!t || t->GetText().empty() || !o->ActiveInHierarchy()) continue;
            const glm::vec2 box = t->Rect().Size();
            const glm::vec2 need = t->PreferredSize();
            const bool wraps = t->HorizontalOverflow() == Text::WrapMode::Wrap;
            if (need.x > box.x + 1.0f || (wraps && need.y > box.y + 1.0f))
                overflows += "\n  " + screen + ": " + o->Name() + " \"" + t->GetText() + "\" needs " +
                             std::to_string(int(need.x)) + "x" + std::to_string(int(need.y)) + " in " +
                             std::to_string(int(box.x)) + "x" + std::to_string(int(box.y));
        }
    }
};

TEST_P(TextFitTest, EveryTextFitsItsBox) {
    world.LoadScene("Title");
    world.StepFrames(3);
    ASSERT_EQ(Text::TextScale() > 1.0f, GetParam().larger);
    Measure("title and its settings");

    world.LoadScene("MainScene");
    world.StepFrames(3);
    Measure("play, first tutorial page, pause menu, end screens");
    for (int page = 2; page <= 4; ++page) {
        if (GameObject* next = world.FindObject("Next"))
            if (auto* b = next->GetComponent<Button>()) b->onClick.Invoke();
        world.StepFrames(2);
        Measure("tutorial page " + std::to_string(page));
    }
    if (GameObject* play = world.FindObject("Next"))
        if (auto* b = play->GetComponent<Button>()) b->onClick.Invoke();
    world.StepSeconds(1.0f);
    if (auto* selector = world.FindObjectOfType<AbilitySelector>()) {
        selector->DebugAbility();
        world.StepFrames(2);
        Measure("ability offer");
    }
    for (BlessButtonBase* b : world.FindObjectsOfType<BlessButtonBase>()) {
        b->_ShowDescription();
        world.StepFrames(1);
        Measure("guide of " + b->gameObject().Name());
    }
    for (const char* screen : {"GameoverScreen", "GameclearScreen"}) {
        GameObject* end = world.FindObject(screen);
        ASSERT_NE(end, nullptr) << screen;
        end->SetActive(true);
        world.StepFrames(1);
        Measure(screen);
        end->SetActive(false);
    }
    EXPECT_TRUE(overflows.empty()) << "texts larger than their box:" << overflows;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         ::testing::Values(FitCase{"en-US", false}, FitCase{"en-US", true}, FitCase{"es-ES", false},
                                           FitCase{"es-ES", true}, FitCase{"fr-FR", false}, FitCase{"fr-FR", true},
                                           FitCase{"de-DE", false}, FitCase{"de-DE", true}, FitCase{"pt-BR", false},
                                           FitCase{"pt-BR", true}));

}  // namespace
}  // namespace marimo

// Every text of every screen fits its box, in every language and at both text sizes: the title
// and its settings, the play screen's HUD, the tutorial's pages, the pause menu, an ability
// offer, each blessing's guide and the end screens. Every ability's card also keeps its texts
// inside its frame, whole word by word, on a phone's screen as on a large one.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/UpgradeTemplates.h"
#include "flow/ComfortSettings.h"
#include "flow/FlowHost.h"
#include "platform/assets/AssetLoader.h"
#include "platform/backend/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/render/Screen.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/blessings/BlessButtonBase.h"

namespace marimo {
namespace {

// One run of the suite: a language and whether the larger text setting is on.
struct FitCase {
    const char* locale;
    bool larger;
};
// GoogleTest finds this by argument type and uses it to print the parameter, giving "de-DE larger"
// instead of raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.locale << (c.larger ? " larger" : " normal"); }

// Findings are gathered in `overflows` and checked once at the end of a test, so a single run
// lists every text that does not fit and not just the first.
struct TextFitTest : ::testing::TestWithParam<FitCase> {
    TestWorld world;
    testing::LogCapture log;
    std::shared_ptr<GameContent> content;
    std::string overflows;

    void SetUp() override {
        // The language and the text size are set before the content loads and the scenes are
        // registered, so every text is built with them.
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
            // Objects without a text, empty texts and anything hidden are passed over; a screen
            // therefore has to be showing when it is measured.
            if (!t || t->GetText().empty() || !o->ActiveInHierarchy()) continue;
            const glm::vec2 box = t->Rect().Size();
            const glm::vec2 need = t->PreferredSize();
            const bool wraps = t->HorizontalOverflow() == Text::WrapMode::Wrap;
            // Width counts for every text, height only for those that wrap. In a box 200 wide, 201
            // still passes and 201.5 is reported.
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
    // Makes sure the setting really reached the text scale; otherwise the "larger" cases would
    // measure normal texts and pass for nothing.
    ASSERT_EQ(Text::TextScale() > 1.0f, GetParam().larger);
    Measure("title and its settings");

    world.LoadScene("MainScene");
    world.StepFrames(3);
    Measure("play, first tutorial page, pause menu, end screens");
    // The first page was measured with the play screen above, so the loop starts at 2: each turn
    // presses Next, gives the page two frames and measures it.
    for (int page = 2; page <= 4; ++page) {
        if (GameObject* next = world.FindObject("Next"))
            if (auto* b = next->GetComponent<Button>()) b->onClick.Invoke();
        world.StepFrames(2);
        Measure("tutorial page " + std::to_string(page));
    }
    // One more press after the fourth page, then a second of play before the offer is asked for.
    if (GameObject* play = world.FindObject("Next"))
        if (auto* b = play->GetComponent<Button>()) b->onClick.Invoke();
    world.StepSeconds(1.0f);
    if (auto* selector = world.FindObjectOfType<AbilitySelector>()) {
        selector->DebugAbility();
        world.StepFrames(2);
        Measure("ability offer");
    }
    for (BlessButtonBase* b : world.FindObjectsOfType<BlessButtonBase>()) {
        // Opens the guide directly, without a press on the button, so each blessing's text can be
        // measured in turn.
        b->_ShowDescription();
        world.StepFrames(1);
        Measure("guide of " + b->gameObject().Name());
    }
    for (const char* screen : {"GameoverScreen", "GameclearScreen"}) {
        GameObject* end = world.FindObject(screen);
        ASSERT_NE(end, nullptr) << screen;
        // Showing the screen by hand saves playing a run to its end. It is hidden again after
        // measuring, so its texts are not counted under the next screen's name.
        end->SetActive(true);
        world.StepFrames(1);
        Measure(screen);
        end->SetActive(false);
    }
    EXPECT_TRUE(overflows.empty()) << "texts larger than their box:" << overflows;
}

// A card's layout in layer units on its canvas.
UIRect CanvasRect(const GameObject& o) {
    // Corners 0 and 2 are the low and high ends of the diagonal, so their difference is the size.
    const auto c = o.GetComponent<RectTransform>()->CanvasCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}
// Takes the margin off both sides: a rectangle 100 wide, inset by 10, starts 10 further in and is
// 80 wide.
UIRect Inset(const UIRect& r, glm::vec2 by) { return {r.x + by.x, r.y + by.y, r.width - 2 * by.x, r.height - 2 * by.y}; }
// Half a unit of slack on each edge absorbs rounding in the layout.
bool Inside(const UIRect& inner, const UIRect& outer) {
    return inner.XMin() >= outer.XMin() - 0.5f && inner.XMax() <= outer.XMax() + 0.5f &&
           inner.YMin() >= outer.YMin() - 0.5f && inner.YMax() <= outer.YMax() + 0.5f;
}
// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const UIRect& a, const UIRect& b) {
    return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}
// Where the text's lines are drawn: its picture placed in its box by its alignment.
UIRect Inked(const Text& t) {
    const UIRect box = CanvasRect(t.gameObject());
    const glm::vec2 s = t.PreferredSize();
    // The alignments are numbered row by row, three to a row, from the upper left. A value of 5
    // gives column 2 and row 1: right-aligned, at middle height.
    const int column = static_cast<int>(t.Alignment()) % 3, row = static_cast<int>(t.Alignment()) / 3;
    const float x = column == 0 ? box.XMin() : column == 1 ? box.Center().x - s.x * 0.5f : box.XMax() - s.x;
    // Canvas y grows upwards, so the top row hangs from YMax and the bottom row stands on YMin.
    const float y = row == 0 ? box.YMax() - s.y : row == 1 ? box.Center().y - s.y * 0.5f : box.YMin();
    return {x, y, s.x, s.y};
}
std::string Show(const UIRect& r) {
    std::ostringstream o;
    o << "[" << int(r.XMin()) << ".." << int(r.XMax()) << " x " << int(r.YMin()) << ".." << int(r.YMax()) << "]";
    return o.str();
}
// The widest word of the text alone, at its size now.
std::string WordWiderThan(Text& t, float width) {
    // Puts the words into the text one at a time and returns the first that is wider than `width`,
    // or an empty string when all fit. The text's own font and size do the measuring, so its
    // content and wrap mode are changed on the way and have to be put back before returning.
    const std::string content = t.GetText();
    const auto mode = t.HorizontalOverflow();
    // Without wrapping, the preferred width is that of the whole word on one line.
    t.SetHorizontalOverflow(Text::WrapMode::Overflow);
    std::string found, word;
    std::istringstream words(content);
    while (found.empty() && words >> word) {
        t.SetText(word);
        if (t.PreferredSize().x > width + 0.5f) found = word;
    }
    t.SetText(content);
    t.SetHorizontalOverflow(mode);
    return found;
}

// The card's art: its frame takes 22/512 of each side; texts keep this much more off it.
constexpr float CARD_FRAME = 22.0f / 512.0f;
// In canvas units and added to the frame's share: a card 512 wide keeps 22 + 8 = 30 free on each
// side, leaving 452 for texts.
constexpr float CARD_TEXT_MARGIN = 8.0f;

TEST_P(TextFitTest, EveryAbilityCardKeepsItsTextsInsideIt) {
    world.LoadScene("MainScene");
    world.StepFrames(3);
    auto* selector = world.FindObjectOfType<AbilitySelector>();
    ASSERT_NE(selector, nullptr);
    // With no abilities the loops below would check nothing and the test would pass.
    ASSERT_FALSE(content->abilities.Abilities().empty());
    selector->DebugAbility();  // the offer's panel shown, with its row
    world.StepFrames(1);
    GameObject* row = selector->buttonLayout.Get();
    ASSERT_NE(row, nullptr);

    struct Phone {
        const char* name;
        PixelRect screen;
    };
    // All three screens are 9 to 16 and differ only in size, so what changes between them is how
    // the same layout comes out at fewer pixels.
    for (const Phone& phone : {Phone{"1080 x 1920", {0, 0, 1080, 1920}}, Phone{"540 x 960", {0, 0, 540, 960}},
                               Phone{"360 x 640", {0, 0, 360, 640}}}) {
        Screen::SetHeadlessScreen(phone.screen);
        for (const auto& info : content->abilities.Abilities()) {
            // Made under the offer's own row, so the card is laid out there as a real one would
            // be.
            GameObject& card = world.Instantiate(UpgradeTemplates::ABILITY_BUTTON, &row->transform());
            auto* button = card.GetComponent<AbilityButton>();
            ASSERT_NE(button, nullptr);
            GameObject* mark = button->_notInSquadMark.Get();
            ASSERT_NE(mark, nullptr);
            mark->SetActive(true);  // the longest card: the mark shows under the description
            button->Initialize(info->Name, info->Desc, info->Icon, {}, {});
            // One frame for the new texts and the shown mark to be laid out before measuring.
            world.StepFrames(1);

            const std::string where = std::string(phone.name) + ", " + info->id + ": ";
            const UIRect frame = CanvasRect(card);
            // The frame's share is taken per axis, so a card that is not square gets a different
            // margin across than up and down.
            const UIRect inside = Inset(frame, frame.Size() * CARD_FRAME + glm::vec2(CARD_TEXT_MARGIN));
            const UIRect icon = CanvasRect(button->_icon->gameObject());
            const UIRect tag = CanvasRect(*mark);
            Text* note = mark->GetComponentInChildren<Text>();
            ASSERT_NE(note, nullptr);
            struct Part {
                const char* name;
                Text* text;
            };
            std::vector<UIRect> inked;
            // The order matters: the title and the description become inked[0] and inked[1], which
            // are compared after the loop. The mark's note is held to the mark's own box, and the
            // checks against the picture and the mark are skipped for it, since it lies inside the
            // mark.
            for (const Part& part : {Part{"title", button->_title.Get()}, Part{"description", button->_desc.Get()},
                                     Part{"mark", note}}) {
                ASSERT_NE(part.text, nullptr) << part.name;
                const UIRect ink = Inked(*part.text);
                const std::string says = where + part.name + " \"" + part.text->GetText() + "\" at size " +
                                         std::to_string(part.text->FontSize()) + " takes " + Show(ink);
                const UIRect room = part.text == note ? CanvasRect(*mark) : inside;
                if (!Inside(ink, room)) overflows += "\n  " + says + ", outside " + Show(room);
                if (part.text != note && Overlap(ink, icon)) overflows += "\n  " + says + ", over the picture " + Show(icon);
                if (part.text != note && Overlap(ink, tag)) overflows += "\n  " + says + ", under the mark " + Show(tag);
                // Measured against the text's whole box and not its inked part, as the box is what
                // decides where lines break. A word wider than that would be cut in two.
                const std::string split = WordWiderThan(*part.text, CanvasRect(part.text->gameObject()).width);
                if (!split.empty()) overflows += "\n  " + says + ", splits \"" + split + "\" between lines";
                inked.push_back(ink);
            }
            if (Overlap(inked[0], inked[1])) overflows += "\n  " + where + "the title runs into the description";
            if (!Inside(tag, frame)) overflows += "\n  " + where + "the mark " + Show(tag) + " leaves the card " + Show(frame);
            // The card is gone, a frame later, before the next is made, so each one is measured
            // alone in the row.
            world.Destroy(&card);
            world.StepFrames(1);
        }
    }
    EXPECT_TRUE(overflows.empty()) << "ability cards whose texts do not sit well:" << overflows;
}

// Five languages at two text sizes make ten cases, and each runs both tests above.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         ::testing::Values(FitCase{"en-US", false}, FitCase{"en-US", true}, FitCase{"es-ES", false},
                                           FitCase{"es-ES", true}, FitCase{"fr-FR", false}, FitCase{"fr-FR", true},
                                           FitCase{"de-DE", false}, FitCase{"de-DE", true}, FitCase{"pt-BR", false},
                                           FitCase{"pt-BR", true}));

}  // namespace
}  // namespace marimo

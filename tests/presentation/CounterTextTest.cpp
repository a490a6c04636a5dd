/*
 * CounterText writes a count into the Text on its own object, followed by an optional maximum in a
 * smaller size tag. The setters store a value and mark the counter dirty; the text is built once
 * after the updates of the frame. That is why the tests step a frame before they read the text.
 * The size in the tag is the font size times _maxCountFontScale, read at build time.
 */
#include "presentation/CounterText.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Text.h"

namespace marimo {
namespace {

// The scale is set after the component is added but before the first frame, so the first text
// already uses it.
struct Counter {
    explicit Counter(int fontSize, float scale = 1.0f) {
        GameObject& go = world.CreateObject("Capacity");
        text = &go.AddComponent<Text>();
        text->SetFontSize(fontSize);
        counter = &go.AddComponent<CounterText>();
        counter->_maxCountFontScale = scale;
    }
    TestWorld world;
    Text* text = nullptr;
    CounterText* counter = nullptr;
};

TEST(CounterTextTest, FormatsTheCountAndTheSmallerMaximum) {
    struct Case {
        int fontSize;
        float scale;
        int count;
        // An absent maximum drops the whole tag, while a maximum of 0 is still shown. The tag size
        // is the product: 30 at 0.8 gives 24, and 25 at 0.5 gives 12.5.
        std::optional<int> max;
        const char* expected;
    } cases[] = {
        {30, 0.8f, 3, 8, "3<size=24>/8</size>"},
        {25, 0.5f, 12, 20, "12<size=12.5>/20</size>"},
        {30, 1.0f, 5, std::nullopt, "5"},
        {40, 1.0f, 0, 0, "0<size=40>/0</size>"},
        {36, 0.75f, -2, 10, "-2<size=27>/10</size>"},
        {30, 0.3f, 1, 4, "1<size=9>/4</size>"},
        // Written as plain decimals, never in exponent form, however small or large.
        {1, 0.0001f, 1, 2, "1<size=0.0001>/2</size>"},
        {1000, 1000.0f, 1, 2, "1<size=1000000>/2</size>"},
    };
    for (const Case& c : cases) {
        Counter f(c.fontSize, c.scale);
        f.counter->SetCurrentCount(c.count);
        f.counter->SetMaxCount(c.max);
        f.world.StepFrames(1);
        EXPECT_EQ(f.text->GetText(), c.expected);
    }
}

TEST(CounterTextTest, RebuildsOnlyAfterTheFrameAndOnlyWhenSet) {
    Counter f(30, 0.8f);
    f.world.StepFrames(1);
    EXPECT_EQ(f.text->GetText(), "0") << "starts dirty, so the first frame shows the count";

    f.counter->SetCurrentCount(3);
    // The later of two settings in one frame wins, so 3 is never shown.
    f.counter->SetCurrentCount(4);
    f.counter->SetMaxCount(8);
    EXPECT_EQ(f.text->GetText(), "0") << "nothing is formatted until after the frame's updates";
    f.world.StepFrames(1);
    EXPECT_EQ(f.text->GetText(), "4<size=24>/8</size>");

    // Not dirty: the counter leaves the text alone.
    f.text->SetText("changed elsewhere");
    f.world.StepFrames(3);
    EXPECT_EQ(f.text->GetText(), "changed elsewhere");

    // The same value again still counts as set.
    f.counter->SetCurrentCount(4);
    f.world.StepFrames(1);
    EXPECT_EQ(f.text->GetText(), "4<size=24>/8</size>");

    f.counter->SetMaxCount(std::nullopt);
    f.world.StepFrames(1);
    EXPECT_EQ(f.text->GetText(), "4");
    EXPECT_EQ(f.counter->MaxCount(), std::nullopt);
}

TEST(CounterTextTest, FontSizeIsReadWhenTheTextIsBuilt) {
    Counter f(30, 0.5f);
    f.counter->SetMaxCount(6);
    // The size changes after the maximum is set but before the build, so the tag has 50 * 0.5 = 25
    // and not 15.
    f.text->SetFontSize(50);
    f.world.StepFrames(1);
    EXPECT_EQ(f.text->GetText(), "0<size=25>/6</size>");
}

TEST(CounterTextTest, WithoutATextItSaysSoAndDoesNothing) {
    TestWorld world;
    int errors = Log::Count(LogType::Error);
    int exceptions = Log::Count(LogType::Exception);
    GameObject& go = world.CreateObject("Bare");
    CounterText& counter = go.AddComponent<CounterText>();
    EXPECT_EQ(Log::Count(LogType::Error), errors + 1);
    // Setting a count makes the counter dirty, so the next frames reach the build step, which has
    // to cope with the missing Text without an exception.
    counter.SetCurrentCount(2);
    world.StepFrames(2);
    EXPECT_EQ(Log::Count(LogType::Exception), exceptions);
}

}  // namespace
}  // namespace marimo

/*
 * Checks how patterns are turned into text, then how values reach a new world, component or
 * template object in time. A class-wide value is put back by a registered reset when a world is
 * built. A component gets its values from a function, a definition or a template factory, and its
 * Awake must run after that. The probes therefore copy their fields inside Awake, and the tests
 * compare those copies, not the fields themselves.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include "platform/core/ClassState.h"
#include "platform/core/CombinedDef.h"
#include "platform/core/World.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct FormatCase {
    const char* pattern;
    std::string expected;
    std::initializer_list<FormatArg> args;
};

TEST(FormatTest, GameTexts) {
    EXPECT_EQ(Format("SCORE {0}", {120}), "SCORE 120");
    EXPECT_EQ(Format("RentableArea {0}", {3}), "RentableArea 3");
    EXPECT_EQ(Format("e_totem_{0}", {1}), "e_totem_1");
    EXPECT_EQ(Format("HIGHSCORE {0}", {500}), "HIGHSCORE 500");
    EXPECT_EQ(Format("{1} of {0}", {20, 6}), "6 of 20");
    EXPECT_EQ(Format("{0} {0}", {"a"}), "a a");
    // Doubled braces stand for literal ones: the outer pairs give { and }, and the {0} between
    // them gives 7.
    EXPECT_EQ(Format("{{{0}}}", {7}), "{7}");
    // 2.25 is exact in binary, so this is a true tie, and it goes to the even digit: 2.2, not 2.3.
    EXPECT_EQ(Format("{0:.1f}", {2.25}), "2.2");
}

TEST(FormatTest, ThousandsGrouping) {
    EXPECT_EQ(Format("{0:n0}", {0}), "0");
    EXPECT_EQ(Format("{0:n0}", {999}), "999");
    EXPECT_EQ(Format("{0:n0}", {1000}), "1,000");
    EXPECT_EQ(Format("{0:n0}", {1234567}), "1,234,567");
    EXPECT_EQ(Format("{0:n0}", {-1234}), "-1,234");
    // Rounded to a whole number first, 1235, and then grouped.
    EXPECT_EQ(Format("{0:n0}", {1234.6}), "1,235");
    EXPECT_EQ(Format("{0:n2}", {1234.5}), "1,234.50");
    EXPECT_EQ(GroupThousands(100000), "100,000");
}

TEST(FormatTest, BadPatternsNameThePattern) {
    // One argument is passed, so {1} asks for a second that does not exist. The others are
    // unbalanced, empty, not a number, or carry an unknown format.
    for (const char* bad : {"{1}", "{", "}", "{x}", "{0:n0", "{0:q}", "{}"}) {
        try {
            Format(bad, {1});
            // Reached only when Format returned instead of throwing.
            ADD_FAILURE() << bad << " formatted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
    // A text argument has no thousands to group, so it is refused and not printed as it is.
    EXPECT_THROW(Format("{0:n0}", {"text"}), std::invalid_argument);
}

int resetValue = 0;
// Registered during static initialisation, before a test runs, so the first world built already
// knows this reset.
const ClassReset testReset([] { resetValue = 0; });

TEST(ClassResetTest, ANewWorldResetsClassWideValues) {
    // Set while this test has no world, so building the next one has to clear it.
    resetValue = 5;
    {
        TestWorld w;
        EXPECT_EQ(resetValue, 0);
        resetValue = 9;
    }
    TestWorld w2;
    EXPECT_EQ(resetValue, 0);
    EXPECT_THROW(ClassReset(nullptr), std::invalid_argument);
}

// seenInAwake starts at -1 so that an Awake that did not run differs from one that saw a speed of
// 0.
struct InitProbe : Component {
    int speed = 0;
    int seenInAwake = -1;
    void Awake() override { seenInAwake = speed; }
};

TEST(AddComponentWithTest, FieldsAreSetBeforeAwake) {
    TestWorld w;
    auto& o = w.CreateObject("unit");
    auto& p = o.AddComponentWith<InitProbe>([](InitProbe& c) { c.speed = 3; });
    EXPECT_EQ(p.seenInAwake, 3);
    // Without an initialiser Awake runs inside AddComponent, before a caller could set speed, so
    // it sees the default 0.
    auto& plain = o.AddComponent<InitProbe>();
    EXPECT_EQ(plain.seenInAwake, 0);
}

// A definition's values arrive whole before Awake; the component's own fields keep their defaults.
struct ProbeDef {
    int speed = 1;
    float range = 0.5f;
};
struct DefinedProbe : Component, ProbeDef {
    using Def = ProbeDef;
    // Not part of ProbeDef, so taking a definition must leave it at 7.
    int wiring = 7;
    int speedInAwake = -1;
    float rangeInAwake = -1.0f;
    void Awake() override { speedInAwake = speed, rangeInAwake = range; }
};

TEST(AddComponentWithTest, ADefinitionIsTakenWholeBeforeAwake) {
    TestWorld w;
    auto& o = w.CreateObject("unit");
    const DefinedProbe::Def def{4, 2.5f};
    auto& p = o.AddComponentWith<DefinedProbe>(def);
    EXPECT_EQ(p.speedInAwake, 4);
    EXPECT_EQ(p.rangeInAwake, 2.5f);
    EXPECT_EQ(p.wiring, 7);
}

// A subclass with values of its own beside its base class's Def: one CombinedDef gives each
// part to its base before Awake runs.
struct ProbeLegDef {
    int legs = 2;
};
// ProbeDef comes in through DefinedProbe and ProbeLegDef directly. The Def named here hides the
// one inherited from DefinedProbe, which would leave out the legs.
struct LeggedProbe : DefinedProbe, ProbeLegDef {
    using Def = CombinedDef<ProbeDef, ProbeLegDef>;
    int legsInAwake = -1;
    void Awake() override {
        // The override replaces the base's Awake, so it is called by hand; without it speedInAwake
        // and rangeInAwake would stay at -1.
        DefinedProbe::Awake();
        legsInAwake = legs;
    }
};

TEST(AddComponentWithTest, ACombinedDefinitionGivesEachPartToItsBase) {
    TestWorld w;
    auto& o = w.CreateObject("unit");
    // The fields of both parts are set directly on the combined object. All three values differ
    // from their defaults of 1, 0.5 and 2, so a part that got lost would show.
    LeggedProbe::Def def;
    def.speed = 4;
    def.range = 2.5f;
    def.legs = 6;
    auto& p = o.AddComponentWith<LeggedProbe>(def);
    EXPECT_EQ(p.speedInAwake, 4);
    EXPECT_EQ(p.rangeInAwake, 2.5f);
    EXPECT_EQ(p.legsInAwake, 6);
    EXPECT_EQ(p.wiring, 7);
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

TEST(DecorateTemplateTest, DecorationsRunAfterTheFactoryAndBeforeAwake) {
    TestWorld w;
    w.RegisterTemplate("unit", [](World& world) -> GameObject& {
        auto& o = world.CreateObject("unit");
        // Speed is set after AddComponent returns and Awake still sees it, because Instantiate
        // holds Awake back until the factory and the decorations are done: 1 + 10 = 11.
        o.AddComponent<InitProbe>().speed = 1;
        return o;
    });
    w.DecorateTemplate("unit", [](GameObject& root) { root.GetComponent<InitProbe>()->speed += 10; });
    // A second decoration under the same name adds to the first and does not replace it.
    w.DecorateTemplate("unit", [](GameObject& root) { root.SetName("decorated"); });
    GameObject& made = w.Instantiate("unit");
    EXPECT_EQ(made.GetComponent<InitProbe>()->seenInAwake, 11);
    EXPECT_EQ(made.Name(), "decorated");
    EXPECT_THROW(w.DecorateTemplate("nothing", [](GameObject&) {}), std::invalid_argument);
}

}  // namespace
}  // namespace marimo

/*
 * Checks the typed readers that turn JSON nodes into points, colours, numbers and names, and the
 * errors they raise. Each test parses a small literal text under a made-up file name, calls a
 * reader on the root node, and compares the value or the message. The failure tests are tables, so
 * a new rule needs only a new row. Messages are expected to lead from the file through the JSON
 * path to the reason, and the tests hold that wording fixed.
 */
#include "platform/assets/DataValues.h"

#include <gtest/gtest.h>

#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

TEST(DataValuesTest, ReadsPointsColoursAndRanges) {
    auto root = DataFile::Parse(R"({"p": [1, 2], "q": [1, 2, 3], "c": [1, 0.5, 0, 1], "f": 2.5, "i": 3, "n": "x"})",
                                "v.json")
                    .Root();
    EXPECT_EQ(ReadVec2(root, "p"), glm::vec2(1, 2));
    EXPECT_EQ(ReadVec3(root, "q"), glm::vec3(1, 2, 3));
    // 0.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(ReadColor(root, "c").g, 0.5f);
    EXPECT_EQ(ReadFloatIn(root, "f", 0, 3), 2.5f);
    // Both bounds belong to the range: from 3 to 3 still accepts 3.
    EXPECT_EQ(ReadIntIn(root, "i", 3, 3), 3);
    EXPECT_EQ(ReadName(root, "n"), "x");
}

TEST(DataValuesTest, BadValuesNameFileAndPath) {
    // The path goes as deep as the fault can be placed. A point with too few numbers is blamed as
    // a whole, $.p, while a wrong element is blamed by its index: in [1, 1, 2, 1] the third
    // component is too large, giving $.c[2].
    struct Case {
        const char* json;
        std::function<void(const DataNode&)> read;
        const char* path;
    } cases[] = {
        {R"({"p": [1]})", [](const DataNode& r) { ReadVec2(r, "p"); }, "$.p"},
        {R"({"p": [1, "a"]})", [](const DataNode& r) { ReadVec2(r, "p"); }, "$.p[1]"},
        {R"({"c": [1, 1, 2, 1]})", [](const DataNode& r) { ReadColor(r, "c"); }, "$.c[2]"},
        {R"({"f": 4})", [](const DataNode& r) { ReadFloatIn(r, "f", 0, 3); }, "$.f"},
        {R"({"i": 0})", [](const DataNode& r) { ReadIntIn(r, "i", 1, 3); }, "$.i"},
        {R"({"n": ""})", [](const DataNode& r) { ReadName(r, "n"); }, "$.n"},
        {R"({})", [](const DataNode& r) { ReadName(r, "n"); }, "$"},
    };
    for (const auto& c : cases) {
        // The DataFile is a temporary that ends with this statement, so the node must stay usable
        // without it.
        auto root = DataFile::Parse(c.json, "v.json").Root();
        try {
            c.read(root);
            // Reached only if the reader returned; an exception of another type leaves the try
            // block and fails the test as well.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "v.json");
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << c.json << ": " << e.what();
        }
    }
}

// A sprite name is checked against the sprite folder at load, so a bad one stops the start with
// the file, the path and the name, never a frame of play.
TEST(DataValuesTest, SpriteNamesMustNameAFileInTheSpriteFolder) {
    // Long enough to be cut in the message, which quotes the first 80 characters and then three
    // dots.
    const std::string longName(300, 'a');
    const struct {
        std::string json;
        const char* path;
        std::string shown;  // in the message; empty: accepted
    } cases[] = {
        {R"({"s": "ground_grass"})", "", ""},
        {R"({"s": "groud_grass"})", "$.s", "no sprite named \"groud_grass\""},
        {R"({"s": ""})", "$.s", "must not be empty"},
        {R"({"s": "../sprites/ground_grass"})", "$.s", "no sprite named \"../sprites/ground_grass\""},
        {R"({"s": ")" + longName + R"("})", "$.s", "no sprite named \"" + longName.substr(0, 80) + "...\""},
        {R"({"s": 3})", "$.s", "expected a string"},
        {R"({"list": ["ground_grass", "nope"]})", "$.list[1]", "no sprite named \"nope\""},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters so that the 300-letter name does not flood a failure report.
        SCOPED_TRACE(c.json.substr(0, 60));
        auto root = DataFile::Parse(c.json, "v.json").Root();
        // Covers both ways to a sprite name: by key from an object, and from a node already in
        // hand. In the second the index in $.list[1] has to come from the element itself.
        auto read = [&] {
            if (root.Has("list"))
                for (const DataNode& e : root.Child("list").Elements()) SpriteNameOf(e);
            else
                ReadSpriteName(root, "s");
        };
        if (c.shown.empty()) {
            EXPECT_NO_THROW(read());
            continue;
        }
        const std::string message = testing::ThrownMessage<DataError>(read);
        // Checked apart from the reason, so a row fails if either the place or the wording is
        // wrong.
        EXPECT_NE(message.find(std::string("v.json: ") + c.path + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace marimo

namespace marimo {
namespace {

// Every range rule of the game's data has one wording, and a number that is not finite never
// reaches a rule: 1e39 is no float, and NaN or infinity are no JSON at all.
TEST(DataValuesTest, RangeRulesHaveOneWordingEach) {
    // The type of the bound decides what is read. With 0.0f the value must fit a float, so 1e39 is
    // refused (the largest is about 3.4e38); with 0.0 it is a double and 1e308 passes; with the
    // integer 0 a value of 2.5 is not an integer. The value column is JSON text, which lets a row
    // hold a string as well.
    const struct {
        const char* value;
        std::function<void(const DataNode&)> read;
        const char* message;  // empty: accepted
    } cases[] = {
        {"0.5", [](const DataNode& r) { ReadIn(r, "v", 0.0f, 1.0f); }, ""},
        {"1.5", [](const DataNode& r) { ReadIn(r, "v", 0.0f, 1.0f); }, "must be from 0 to 1"},
        {"0.01", [](const DataNode& r) { ReadIn(r, "v", 0.05f, 20.0f); }, "must be from 0.05 to 20"},
        {"0", [](const DataNode& r) { ReadAbove(r, "v", 0.0f); }, "must be above 0"},
        {"-0.0", [](const DataNode& r) { ReadAbove(r, "v", 0.0f); }, "must be above 0"},
        {"1e-30", [](const DataNode& r) { ReadAbove(r, "v", 0.0f); }, ""},
        {"0", [](const DataNode& r) { ReadAtLeast(r, "v", 0.0f); }, ""},
        {"-1", [](const DataNode& r) { ReadAtLeast(r, "v", 0.0f); }, "must be 0 or more"},
        {"0", [](const DataNode& r) { ReadAtLeast(r, "v", 1); }, "must be 1 or more"},
        {"0.5", [](const DataNode& r) { ReadAtLeast(r, "v", 1.0); }, "must be 1 or more"},
        {"21", [](const DataNode& r) { ReadAtMost(r, "v", 20.0f); }, "must be at most 20"},
        {"100", [](const DataNode& r) { ReadAboveUpTo(r, "v", 0.0f, 100.0f); }, ""},
        {"0", [](const DataNode& r) { ReadAboveUpTo(r, "v", 0.0f, 100.0f); }, "must be above 0 and at most 100"},
        {"1e39", [](const DataNode& r) { ReadAtLeast(r, "v", 0.0f); }, "number 1e+39 is out of range for a float"},
        {"1e39", [](const DataNode& r) { ReadAbove(r, "v", 0.0f); }, "number 1e+39 is out of range for a float"},
        {"1e308", [](const DataNode& r) { ReadAbove(r, "v", 0.0); }, ""},
        {"2.5", [](const DataNode& r) { ReadAtLeast(r, "v", 0); }, "expected an integer"},
        {"\"3\"", [](const DataNode& r) { ReadAbove(r, "v", 0.0f); }, "expected a number, got string"},
    };
    for (const auto& c : cases) {
        const auto root = DataFile::Parse(std::string(R"({"v": )") + c.value + "}", "r.json").Root();
        const std::string thrown = testing::ThrownMessage([&] { c.read(root); }, "");
        if (*c.message == '\0') {
            EXPECT_EQ(thrown, "") << c.value;
        } else {
            // Searching backwards from position 0 can match only at the very start, so nothing may
            // come before the file name, while text after the reason is left open.
            EXPECT_EQ(thrown.rfind(std::string("r.json: $.v: ") + c.message, 0), 0u) << c.value << ": " << thrown;
        }
    }
    // These fail in the parse, before any reader runs: the first three are not JSON, and 1e400 is
    // beyond a double, whose largest value is about 1.8e308.
    for (const char* text : {R"({"v": NaN})", R"({"v": Infinity})", R"({"v": -Infinity})", R"({"v": 1e400})"})
        EXPECT_THROW(DataFile::Parse(text, "r.json"), DataError) << text;
}

TEST(DataValuesTest, AnObjectIsRequiredWithWhatItHolds) {
    const auto root = DataFile::Parse(R"({"a": 7, "b": {}})", "o.json").Root();
    EXPECT_EQ(testing::ThrownMessage([&] { root.Child("a").RequireObject(); }), "o.json: $.a: expected an object, got number");
    EXPECT_EQ(testing::ThrownMessage([&] { root.Child("a").RequireObject("unit kinds"); }),
              "o.json: $.a: expected an object of unit kinds, got number");
    // The call hands back a node, so it can stand in a chain, and an object with nothing in it is
    // still an object.
    EXPECT_TRUE(root.Child("b").RequireObject().IsObject());
}

}  // namespace
}  // namespace marimo

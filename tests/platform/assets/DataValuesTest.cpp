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
    EXPECT_EQ(ReadColor(root, "c").g, 0.5f);
    EXPECT_EQ(ReadFloatIn(root, "f", 0, 3), 2.5f);
    EXPECT_EQ(ReadIntIn(root, "i", 3, 3), 3);
    EXPECT_EQ(ReadName(root, "n"), "x");
}

TEST(DataValuesTest, BadValuesNameFileAndPath) {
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
        auto root = DataFile::Parse(c.json, "v.json").Root();
        try {
            c.read(root);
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
        SCOPED_TRACE(c.json.substr(0, 60));
        auto root = DataFile::Parse(c.json, "v.json").Root();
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
        EXPECT_NE(message.find(std::string("v.json: ") + c.path + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace marimo

/*
 * Checks that ReadCurve turns a JSON array of keys into a Curve that evaluates exactly like one
 * built in code from Keyframe values. The second test feeds it malformed curves and compares the
 * path each DataError carries. Both start from DataFile::Parse, so no file on disk is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/assets/CurveData.h"
#include "platform/assets/DataFile.h"

namespace marimo {
namespace {

TEST(CurveDataTest, KeysWithTangentsReadAndEvaluateAsTheSameCurveInCode) {
    auto file = DataFile::Parse(R"({"scaleUp": [
        {"time": 0, "value": 1, "outTangent": 1},
        {"time": 2, "value": 3, "inTangent": 1.5, "outTangent": 0},
        {"time": 4, "value": 5, "inTangent": "step"}
    ], "flat": []})",
                                "curves.json");
    const Curve c = ReadCurve(file.Root(), "scaleUp");
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Keys()[0].time, 0.0f);
    EXPECT_EQ(c.Keys()[0].outTangent, 1.0f);
    EXPECT_EQ(c.Keys()[0].inTangent, 0.0f);  // left out: flat
    EXPECT_EQ(c.Keys()[1].inTangent, 1.5f);
    // The text "step" is stored as an infinite tangent, the same value the hand-built curve below
    // uses.
    EXPECT_TRUE(std::isinf(c.Keys()[2].inTangent));
    const Curve same({Keyframe{0, 1, 0, 1}, Keyframe{2, 3, 1.5f, 0}, Keyframe{4, 5, INFINITY, 0}});
    // The times include points before the first key and after the last, so behaviour outside the
    // keys is compared too.
    for (float t : {-1.0f, 0.5f, 1.0f, 1.7f, 3.0f, 4.0f, 9.0f}) EXPECT_EQ(c.Evaluate(t), same.Evaluate(t)) << t;
    // Time 3 lies between the keys at 2 and 4. The infinite tangent arriving at 4 keeps the value
    // 3 of the earlier key instead of blending towards 5.
    EXPECT_EQ(c.Evaluate(3.0f), 3.0f);  // the step holds
    EXPECT_EQ(ReadCurve(file.Root(), "flat").Length(), 0);
}

TEST(CurveDataTest, ABrokenCurveNamesFileAndPath) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Key times must strictly increase: 0.5 after 1 and 1 after 1 are both refused, at the later
    // key. A misspelt field is refused by its own name.
    const Case cases[] = {
        {R"({"c": {"keys": []}})", "$.c"},
        {R"({"c": [ {"time": 0} ]})", "$.c[0].value"},
        {R"({"c": [ {"time": 0, "value": 1}, {"time": "1", "value": 2} ]})", "$.c[1].time"},
        {R"({"c": [ {"time": 1, "value": 1}, {"time": 0.5, "value": 2} ]})", "$.c[1].time"},
        {R"({"c": [ {"time": 1, "value": 1}, {"time": 1, "value": 2} ]})", "$.c[1].time"},
        {R"({"c": [ {"time": 0, "value": 1, "intangent": 0} ]})", "$.c[0].intangent"},
        {R"({"c": [ {"time": 0, "value": 1, "outTangent": "flat"} ]})", "$.c[0].outTangent"},
        {R"({"c": [ 3 ]})", "$.c[0]"},
        {R"({"d": []})", "$.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            auto file = DataFile::Parse(c.text, "curves.json");
            ReadCurve(file.Root(), "c");
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "curves.json");
            EXPECT_EQ(e.Where(), c.where) << e.what();
        }
    }
}

}  // namespace
}  // namespace marimo

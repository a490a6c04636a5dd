/*
 * Checks that display settings load from the shipped data within their limits, and that bad values
 * are refused with a message that leads to the mistake.
 */
#include "platform/device/DisplayData.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

TEST(DisplayDataTest, TheShippedFileCapsThePixelRatioWithinItsRange) {
    DisplayData d = DisplayData::LoadFile(AssetLoader::DefaultRoot());
    EXPECT_GE(d.maxPixelRatio, DisplayData::MIN_PIXEL_RATIO);
    EXPECT_LE(d.maxPixelRatio, DisplayData::MAX_PIXEL_RATIO);
    EXPECT_GE(d.maxCatchUpSteps, 1);
}

TEST(DisplayDataTest, AWrongValueIsRefusedNamingTheFileAndField) {
    struct Case {
        std::string text, path;
    };
    // The rows cover values out of range, a wrong type, missing fields, a misspelt key and a
    // fraction where a whole number is needed. Several ratio rows also lack maxCatchUpSteps, yet
    // the message must still name the ratio field.
    for (const Case& c : {Case{R"({"display": {"maxPixelRatio": 0.5}})", "$.display.maxPixelRatio"},
                          Case{R"({"display": {"maxPixelRatio": 9}})", "$.display.maxPixelRatio"},
                          Case{R"({"display": {"maxPixelRatio": "2"}})", "$.display.maxPixelRatio"},
                          Case{R"({"display": {}})", "maxPixelRatio"},
                          Case{R"({"display": {"maxPixelRatio": 2, "maxPixelRaito": 2}})", "maxPixelRaito"},
                          Case{R"({"display": {"maxPixelRatio": 2}})", "maxCatchUpSteps"},
                          Case{R"({"display": {"maxPixelRatio": 2, "maxCatchUpSteps": 0}})", "$.display.maxCatchUpSteps"},
                          Case{R"({"display": {"maxPixelRatio": 2, "maxCatchUpSteps": 2.5}})", "$.display.maxCatchUpSteps"}}) {
        // The name given to Parse stands in for a path, and the message must repeat it.
        std::string msg = testing::ThrownMessage(
            [&] { DisplayData::Read(DataFile::Parse(c.text, "display.json").Root().Child("display")); });
        EXPECT_NE(msg.find("display.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << c.text << ": " << msg;
    }
}

}  // namespace
}  // namespace marimo

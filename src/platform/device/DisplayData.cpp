/*
 * Turns the "display" section of the data file into a DisplayData: LoadFile finds the section
 * under the asset root and hands it to Read, which takes each value together with its allowed
 * range.
 */
#include "platform/device/DisplayData.h"

#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"

namespace marimo {

DisplayData DisplayData::Read(const DataNode& display, const LoadContext&) {
    display.CheckFields({"maxPixelRatio", "maxCatchUpSteps"});
    DisplayData d;
    d.maxPixelRatio = ReadFloatIn(display, "maxPixelRatio", MIN_PIXEL_RATIO, MAX_PIXEL_RATIO);
    d.maxCatchUpSteps = ReadIntIn(display, "maxCatchUpSteps", 1, 30);
    return d;
}

DisplayData DisplayData::LoadFile(const std::string& assetRoot) {
    return Read(ReadSection(DataFile::Load(assetRoot + "/" + FILE_NAME).Root(), "display"));
}

}  // namespace marimo

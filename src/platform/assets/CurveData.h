#pragma once
// Curves in data files, so designer data can hold animation and balance curves:
//
//   "scaleUp": { "keys": [ { "time": 0, "value": 1 },
//                          { "time": 10, "value": 3, "inTangent": 0.2, "outTangent": 0 } ] }
//
// A key needs "time" and "value" (finite numbers); "inTangent" and "outTangent" (slopes, value
// per unit of time) default to 0 and may be "step" (an infinite slope: the segment holds the
// earlier key's value). Keys may come in any order; they are sorted by time. At least one key.
// Anything else (an unknown field, a wrong type, no keys) is a DataError naming file and path.

#include <string_view>

#include "platform/assets/DataNode.h"
#include "platform/core/Curve.h"

namespace marimo {

// The curve this object node describes.
Curve ReadCurve(const DataNode& node);
// The curve in the object's field (required).
Curve ReadCurve(const DataNode& object, std::string_view field);

}  // namespace marimo

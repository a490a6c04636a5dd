#pragma once
// Curves in data files, so designer data can hold animation and balance curves. A curve is an
// array of keys in time order:
//
//   "zPos01": [ { "time": 0, "value": 0, "outTangent": 4 },
//               { "time": 0.5, "value": 1 },
//               { "time": 1, "value": 0, "inTangent": -4 } ]
//
// A key needs "time" and "value" (finite numbers); "inTangent" and "outTangent" (slopes, value
// per unit of time) default to 0 and may be "step" (an infinite slope: the segment holds the
// earlier key's value; a jump is a step into the later key). Times rise from key to key, since
// some users read keys by index. An empty array is an empty curve (0 everywhere);
// a user that needs keys checks Length(). Anything else (an unknown field, a wrong type, keys
// out of order) is a DataError naming file and JSON path. Every data loader reads curves here.

#include <string_view>

#include "platform/assets/DataNode.h"
#include "platform/core/Curve.h"

namespace marimo {

// The curve this array node describes.
Curve ReadCurve(const DataNode& node);
// The curve in the object's field (required).
Curve ReadCurve(const DataNode& object, std::string_view field);

}  // namespace marimo

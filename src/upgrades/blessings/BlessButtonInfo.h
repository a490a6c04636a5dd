#pragma once
// One blessing as its button sells it: gold price, energy cost, the marimos it adds (for the
// capacity check), the guide text shown while pressed, the analytics event sent on purchase
// and the effect. A shared data asset.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/IData.h"

namespace marimo {

class BlessMethodBase;
class DataNode;

class BlessButtonInfo : public IData {
public:
    std::string id;  // the asset's name in its data file
    int Price = 0;
    int Energy = 0;
    std::string GuideText;
    std::string GuideTextKey;  // its key in the string tables; Localize() reads it
    void Localize();
    std::shared_ptr<BlessMethodBase> Method;
    int MarimoCount = 0;
    // None sends nothing; an empty name is still a name and is sent.
    std::optional<std::string> eventMsgText;

    std::string Key() const override { return id; }

    // Fields: "Price", "Energy", "MarimoCount" (each 0 or more), "GuideText", "Method" (an
    // effect of `methods`), "eventMsgText" (a string, or null for none).
    static std::shared_ptr<BlessButtonInfo> FromData(
        const std::string& id, const DataNode& node,
        const std::map<std::string, std::shared_ptr<BlessMethodBase>>& methods);
};

}  // namespace marimo

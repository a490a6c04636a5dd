#pragma once
// Carried by every pooled instance: the key of the pool it came from.

#include <string>

#include "platform/core/Component.h"

namespace marimo {

class ObjectPoolKey : public Component {
public:
    std::string key;

private:
    friend class ObjectPool;
    bool idle_ = false;  // on its pool's stack right now
};

}  // namespace marimo

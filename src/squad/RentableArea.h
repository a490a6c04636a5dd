#pragma once
// One camp slot, a child of the AreaGroup. A slot is held by at most one AreaSelector.

#include "platform/core/Component.h"

namespace marimo {

class RentableArea : public Component {
public:
    bool IsRented() const { return isRented_; }
    // This slot, now rented; null when it already was.
    RentableArea* Rent();
    void Release() { isRented_ = false; }

private:
    bool isRented_ = false;
};

}  // namespace marimo

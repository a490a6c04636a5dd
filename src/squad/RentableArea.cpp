/*
 * Grants the slot to one caller until Release clears the flag.
 */
#include "squad/RentableArea.h"

namespace marimo {

RentableArea* RentableArea::Rent() {
    if (isRented_) return nullptr;
    isRented_ = true;
    return this;
}

}  // namespace marimo

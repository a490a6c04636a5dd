#pragma once
// Marks a collider's object as one that claims items on touch (the marimos carry it). No members.

#include "platform/core/Component.h"

namespace marimo {

class ItemClaimable : public Component {};

}  // namespace marimo

/*
 * Checks how paths registered for a class or one of its members are looked up by type, and that
 * Map passes a value through a function. The registrations are made once, before the tests run,
 * and stay shared by all of them. A class without a path is an error, while a member without one
 * merely gives nullopt.
 */
#include "toolkit/VarnelExtension.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace marimo {
namespace {

struct ShopData {};
struct SaleShopData : ShopData {};
struct Unmarked {};

// The chain stops at the first registration that returns false, which the first test then reports.
// "items" is entered twice on purpose, and the order matters because lookup gives the earlier
// entry.
const bool registered = PathAttribute::Register<ShopData>("data/shop") &&
                        PathAttribute::RegisterMember<ShopData>("items", "data/shop/items") &&
                        PathAttribute::RegisterMember<ShopData>("items", "data/shop/items-2") &&
                        PathAttribute::Register<SaleShopData>("data/sale") &&
                        PathAttribute::RegisterMember<SaleShopData>("banner", "data/sale/banner");

TEST(VarnelExtensionTest, GetPathOfAClass) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(VarnelExtension::GetPath<ShopData>(), "data/shop");
    EXPECT_EQ(VarnelExtension::GetPath<SaleShopData>(), "data/sale");
    try {
        VarnelExtension::GetPath<Unmarked>();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "VarnelExtension::GetPath: marimo::(anonymous namespace)::Unmarked has no path registered");
    }
}

TEST(VarnelExtensionTest, GetPathOfAMemberTheClassItselfDeclares) {
    EXPECT_EQ(VarnelExtension::GetPath<ShopData>("items"), "data/shop/items");  // the first of that name
    EXPECT_EQ(VarnelExtension::GetPath<SaleShopData>("banner"), "data/sale/banner");
    EXPECT_EQ(VarnelExtension::GetPath<SaleShopData>("items"), std::nullopt);  // inherited, not declared
    EXPECT_EQ(VarnelExtension::GetPath<ShopData>("price"), std::nullopt);
    // Asking for a member of a class with no registration at all doesn't throw, unlike asking for
    // the path of the class.
    EXPECT_EQ(VarnelExtension::GetPath<Unmarked>("items"), std::nullopt);
}

TEST(VarnelExtensionTest, AClassCarriesOnePath) {
    EXPECT_TRUE(PathAttribute::Register<ShopData>("data/shop"));  // the same again is fine
    EXPECT_THROW(PathAttribute::Register<ShopData>("data/other"), std::logic_error);
    // The refused registration has left the first path in place.
    EXPECT_EQ(VarnelExtension::GetPath<ShopData>(), "data/shop");
    EXPECT_EQ(PathAttribute("x/y").Path(), "x/y");
}

TEST(VarnelExtensionTest, MapAppliesTheFunction) {
    EXPECT_EQ(VarnelExtension::Map(21, [](int v) { return v * 2; }), 42);
    std::string text = "abc";
    // The function takes and returns a reference, so Map has to hand over the caller's own string;
    // working on a copy would leave "abc".
    VarnelExtension::Map(text, [](std::string& s) -> std::string& { return s += "d"; });
    EXPECT_EQ(text, "abcd");
}

}  // namespace
}  // namespace marimo

/*
 * Checks the name and value lookups that EnumUtil builds from an EnumNames specialization. Each
 * enum here supplies a names array, and one with gaps or negative numbers adds a parallel values
 * array. Weather covers the plain case, Rank the listed values and Clashing a table that must be
 * refused. Random draws come from the global Random, so seeding makes them repeatable.
 */
#include "toolkit/EnumUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "platform/core/Random.h"

namespace marimo {

enum class Weather { Sunny, Rainy, StormFront };
// The specialization has to stand before the first use of EnumUtil<Weather>, and in the namespace
// of the primary template.
template <>
struct EnumNames<Weather> {
    static constexpr std::array<std::string_view, 3> names{"Sunny", "Rainy", "StormFront"};
};

// The two names are distinct to the compiler but the same once letter case is ignored.
enum class Clashing { Alpha, ALPHA };
template <>
struct EnumNames<Clashing> {
    static constexpr std::array<std::string_view, 2> names{"Alpha", "ALPHA"};
};

// Values that neither start at 0 nor follow the listing order.
enum class Rank : int { Low = 10, High = 20, Top = 5, Below = -3 };
// Entry i of names belongs to entry i of values, so both arrays must be kept in the same order.
template <>
struct EnumNames<Rank> {
    static constexpr std::array<std::string_view, 4> names{"Low", "High", "Top", "Below"};
    static constexpr std::array<Rank, 4> values{Rank::Low, Rank::High, Rank::Top, Rank::Below};
};

namespace {

using W = EnumUtil<Weather>;

TEST(EnumUtilTest, KeysAndValuesAreInValueOrder) {
    EXPECT_EQ(W::GetKeys(), (std::vector<std::string>{"Sunny", "Rainy", "StormFront"}));
    EXPECT_EQ(W::GetValues(), (std::vector<Weather>{Weather::Sunny, Weather::Rainy, Weather::StormFront}));
}

TEST(EnumUtilTest, NamesMatchInAnyLetterCase) {
    const std::pair<const char*, Weather> cases[] = {
        {"Sunny", Weather::Sunny},          {"sunny", Weather::Sunny},          {"SUNNY", Weather::Sunny},
        {"stormfront", Weather::StormFront}, {"sToRmFrOnT", Weather::StormFront}, {"RAINY", Weather::Rainy},
    };
    for (const auto& [name, value] : cases) {
        EXPECT_TRUE(W::Contains(name)) << name;
        EXPECT_EQ(W::Convert(name), value) << name;
    }
    // Only letter case is ignored: no trimming, no partial names.
    for (const char* name : {"Sunny ", "Sun", "", "Storm Front", "0"}) EXPECT_FALSE(W::Contains(name)) << name;
}

TEST(EnumUtilTest, ConvertOfAnUnknownNameNamesIt) {
    try {
        W::Convert("Snowy");
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        // The message carries the qualified type name and the name as it was asked for.
        EXPECT_EQ(std::string(e.what()), "marimo::Weather has no value named \"Snowy\"");
    }
}

TEST(EnumUtilTest, TryConvertGivesTheDefaultForUnknownOrMissingNames) {
    Weather ret = Weather::Sunny;
    EXPECT_TRUE(W::TryConvert("rainy", ret, Weather::StormFront));
    EXPECT_EQ(ret, Weather::Rainy);
    // On failure ret is overwritten with the default, so the earlier Rainy does not survive.
    EXPECT_FALSE(W::TryConvert("hail", ret, Weather::StormFront));
    EXPECT_EQ(ret, Weather::StormFront);
    // Set to something other than the default, so the last check proves that ret was written.
    ret = Weather::Rainy;
    EXPECT_FALSE(W::TryConvert(std::nullopt, ret, Weather::Sunny));
    EXPECT_EQ(ret, Weather::Sunny);
}

TEST(EnumUtilTest, GetRandomDrawsEveryNamedValueWithTheGlobalRandom) {
    Random::Seed(21);
    std::vector<Weather> first;
    std::set<Weather> seen;
    for (int i = 0; i < 60; ++i) {
        first.push_back(W::GetRandom());
        seen.insert(first.back());
    }
    // All three values must turn up within the 60 draws.
    EXPECT_EQ(seen.size(), 3u);
    Random::Seed(21);
    for (Weather w : first) EXPECT_EQ(W::GetRandom(), w);
}

TEST(EnumUtilTest, ToStringNamesAValueOrGivesItsNumber) {
    EXPECT_EQ(W::ToString(Weather::StormFront), "StormFront");
    // A number without a name is printed as digits and raises no error.
    EXPECT_EQ(W::ToString(static_cast<Weather>(9)), "9");
}

TEST(EnumUtilTest, ListedValuesAreUsedAndOrderedByValue) {
    using R = EnumUtil<Rank>;
    // Sorted by number the order is -3, 5, 10, 20, not the order of the table.
    EXPECT_EQ(R::GetKeys(), (std::vector<std::string>{"Below", "Top", "Low", "High"}));
    EXPECT_EQ(R::GetValues(), (std::vector<Rank>{Rank::Below, Rank::Top, Rank::Low, Rank::High}));
    const std::pair<const char*, Rank> cases[] = {
        {"low", Rank::Low}, {"HIGH", Rank::High}, {"Top", Rank::Top}, {"below", Rank::Below}};
    for (const auto& [name, value] : cases) {
        EXPECT_EQ(R::Convert(name), value) << name;
        // Converting a value to its name and back must give the same value.
        EXPECT_EQ(R::Convert(R::ToString(value)), value) << name;
    }
    EXPECT_EQ(R::ToString(Rank::High), "High");
    EXPECT_EQ(R::ToString(static_cast<Rank>(1)), "1");  // index 1 is not the value 1
    Random::Seed(8);
    std::set<Rank> seen;
    for (int i = 0; i < 80; ++i) seen.insert(R::GetRandom());
    EXPECT_EQ(seen, (std::set<Rank>{Rank::Low, Rank::High, Rank::Top, Rank::Below}));
}

TEST(EnumUtilTest, NamesThatDifferOnlyInCaseAreRefused) {
    // Even a plain lookup throws, since "alpha" could mean either value.
    EXPECT_THROW(EnumUtil<Clashing>::Contains("alpha"), std::logic_error);
}

}  // namespace
}  // namespace marimo

// Every test starts as a fresh application, whether or not it makes a world: a world's
// constructor runs the class-wide resets, but a test that only reads data (a string table, a
// registry) would otherwise see what the test before it left when the whole binary runs in one
// process.
#include <gtest/gtest.h>

#include "platform/assets/AssetRoot.h"
#include "platform/core/ClassState.h"

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        marimo::ClassReset::RunAll();
        // A test that plays from a copy of the assets points the process at it; the next one
        // finds the build tree's folder again.
        marimo::AssetRoot::Use("");
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return true;
}();

}  // namespace

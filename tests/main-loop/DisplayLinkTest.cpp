/*
 * Checks the conversion from seconds to whole display refreshes, and when a wait for a refresh
 * succeeds.
 */
#include "engine/main-loop/DisplayLink.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(DisplayLinkTest, AnIntervalBecomesAWholeNumberOfRefreshes) {
    DisplayLink link;
    EXPECT_FALSE(link.waitForRefresh());
    // At 60 refreshes a second, 0.25 s makes 15 and 1/45 s, 1.33 refreshes, makes 1.
    for (auto [seconds, refreshes] :
         {std::pair{1.0 / 30, 2}, {0.25, 15}, {1.0 / 45, 1}, {1.0 / 60, 1}, {0.001, 1}, {-1, 1}, {NAN, 1}}) {
        link.setAnimationInterval(seconds);
        EXPECT_EQ(link.getInterval(), refreshes) << seconds;
    }
    EXPECT_TRUE(link.waitForRefresh());
    link.setAnimationInterval(1000);
    EXPECT_FALSE(link.waitForRefresh());
}

}  // namespace
}  // namespace engine

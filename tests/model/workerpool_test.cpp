#include "model/workerpool.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace flarecal {
namespace {

// A process limited to some cores (taskset, a container's cpuset) sweeps on those alone.
TEST(AvailableCores, FollowTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const int limited = AvailableCores();
    const int sweep = SweepThreads(0);
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(limited, 1);
    EXPECT_EQ(sweep, 1);
    EXPECT_EQ(SweepThreads(3), 3);
    EXPECT_EQ(AvailableCores(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace flarecal

// The frame schedule: frame n due at start + n intervals whatever the timer's
// lateness, and no burst after a long stall.
#include <gtest/gtest.h>

#include "frame_schedule.h"

namespace {

const double interval = 1.0 / 60;

// Frames that start `late` seconds after they are due, one after another:
// the due time of each, from a start at 0.
std::vector<double> dueTimes(const std::vector<double>& late)
{
    std::vector<double> due{0};
    for (double l : late)
        due.push_back(nextFrameDue(due.back(), due.back() + l, interval));
    return due;
}

TEST(FrameSchedule, LatenessWithinAnIntervalDoesNotDrift)
{
    std::vector<double> late(600, 0.001);   // every tick a millisecond late, as a coarse timer is
    late[100] = 0.9 * interval;              // and one nearly a whole interval late
    std::vector<double> due = dueTimes(late);
    for (size_t n = 0; n < due.size(); ++n)
        EXPECT_NEAR(due[n], n * interval, 1e-9) << "frame " << n;
}

TEST(FrameSchedule, AStallStartsTheScheduleAgainWithoutABurst)
{
    // Frame 10 starts 0.5 s late: 30 frames are missed, not caught up.
    std::vector<double> late(20, 0);
    late[10] = 0.5;
    std::vector<double> due = dueTimes(late);
    double stalledStart = 10 * interval + 0.5;
    EXPECT_NEAR(due[11], stalledStart + interval, 1e-9);
    for (size_t n = 12; n < due.size(); ++n)
        EXPECT_NEAR(due[n] - due[n - 1], interval, 1e-9) << "frame " << n;
}

} // namespace

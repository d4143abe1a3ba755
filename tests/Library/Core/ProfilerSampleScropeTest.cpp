/*
 * Checks that a ProfilerSampleScrope opens a sample when constructed and closes it once, on
 * Dispose() or at scope end, with totals added up by name.
 */
#include <gtest/gtest.h>

#include "Library/Core/ProfilerSampleScrope.h"

using crisp::ProfilerSampleScrope;
using crisp::platform::Profiler;

TEST(ProfilerSampleScropeTest, ScopesNestAndAreSummedPerNameAndDisposeEndsOnce) {
  Profiler::Reset();
  {
    ProfilerSampleScrope outer("ViewWindow.OnNotify");
    {
      ProfilerSampleScrope inner("Inner");
      EXPECT_EQ(Profiler::OpenSamples(), 2);
    }
    ProfilerSampleScrope early("Early");
    early.Dispose();
    early.Dispose();
    EXPECT_EQ(Profiler::OpenSamples(), 1);
  }
  { ProfilerSampleScrope again("ViewWindow.OnNotify"); }
  EXPECT_EQ(Profiler::OpenSamples(), 0);
  auto totals = Profiler::Totals();
  EXPECT_EQ(totals["ViewWindow.OnNotify"].count, 2);
  EXPECT_EQ(totals["Inner"].count, 1);
  EXPECT_EQ(totals["Early"].count, 1);
  // The first outer scope encloses "Inner", so its summed time cannot be smaller.
  EXPECT_GE(totals["ViewWindow.OnNotify"].seconds, totals["Inner"].seconds);
}

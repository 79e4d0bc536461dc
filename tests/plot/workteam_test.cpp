// The work team runs every task of a step exactly once and returns only when
// all are done, step after step on the same threads.
#include <atomic>
#include <chrono>
#include <new>
#include <cstddef>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plot/workteam.h"

namespace {

TEST(WorkTeam, EveryTaskOnceAndDoneOnReturn) {
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    AWorkTeam team(threads);
    EXPECT_GE(team.size(), 1u);
    EXPECT_LE(team.size(), threads);
    for (const std::size_t tasks : {0u, 1u, 2u, 3u, 7u, 64u, 1000u}) {
      // Many steps in a row: a helper late for one step must not miss the next or run one twice.
      for (int step = 0; step < 50; ++step) {
        std::vector<int> runs(tasks, 0);  // plain ints: each written by one task only
        team.run(tasks, [&](std::size_t k) { ++runs[k]; });
        for (std::size_t k = 0; k < tasks; ++k)
          ASSERT_EQ(runs[k], 1) << "task " << k << " of " << tasks << ", step " << step << ", " << threads << " threads";
      }
    }
  }
}

TEST(WorkTeam, TasksRunSideBySide) {
  // Two tasks that each wait for the other finish only if the team runs them at once.
  AWorkTeam team(2);
  if (team.size() < 2) GTEST_SKIP() << "no second thread to be had";
  std::atomic<int> arrived{0};
  team.run(2, [&](std::size_t) {
    arrived.fetch_add(1);
    while (arrived.load() < 2) std::this_thread::yield();
  });
  EXPECT_EQ(arrived.load(), 2);
}

// A task that throws (no memory, say) ends the step without ending the
// program: run throws it on the calling thread only once no other task still
// uses the caller's data, and the team serves the next step as before.
TEST(WorkTeam, AThrowingTaskIsThrownByRunOnceTheOthersAreDone) {
  for (const unsigned threads : {1u, 4u}) {
    AWorkTeam team(threads);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> runs(200, 0);
    try {
      team.run(runs.size(), [&](std::size_t k) {
        running.fetch_add(1);
        ++runs[k];
        if (k == 3) {
          running.fetch_sub(1);
          throw std::bad_alloc();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        running.fetch_sub(1);
      });
      ADD_FAILURE() << "run did not throw, " << threads << " threads";
    } catch (const std::bad_alloc&) {
      overlapped = running.load() != 0;
    }
    EXPECT_FALSE(overlapped) << "a task still ran when run threw, " << threads << " threads";
    for (int r : runs) EXPECT_LE(r, 1);
    std::vector<int> again(50, 0);
    team.run(again.size(), [&](std::size_t k) { ++again[k]; });
    for (int r : again) EXPECT_EQ(r, 1);
  }
}

}  // namespace

#include "runtime/memory/QxStaticGlobals.h"

#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::vector<int> g_ran;

template <int N>
void record()
{
  g_ran.push_back(N);
}

template <int... N>
constexpr auto makeRecorders(std::integer_sequence<int, N...>)
{
  return std::vector<QxExitRoutine>{&record<N>...};
}

// 65 routines: three blocks of the list.
const std::vector<QxExitRoutine> kRecorders = makeRecorders(std::make_integer_sequence<int, 65>{});

TEST(QxThreadExitList, RunsNewestFirstAcrossBlocksAndFreesThem)
{
  g_ran.clear();
  QxThreadExitList list;
  EXPECT_EQ(list.blockCount(), 1);
  for (QxExitRoutine r : kRecorders)
    ASSERT_EQ(list.append(r), 0);
  EXPECT_EQ(list.blockCount(), 3);
  EXPECT_EQ(list.size(), 65);

  list.run();
  ASSERT_EQ(g_ran.size(), 65u);
  for (int i = 0; i < 65; ++i)
    EXPECT_EQ(g_ran[i], 64 - i) << "position " << i;
  EXPECT_EQ(list.blockCount(), 1);
  EXPECT_EQ(list.size(), 0);

  // The list is usable again and a second run calls nothing twice.
  list.run();
  EXPECT_EQ(g_ran.size(), 65u);
}

TEST(QxThreadExitList, NullRoutineIsRefused)
{
  QxThreadExitList list;
  EXPECT_EQ(list.append(nullptr), -1);
  EXPECT_EQ(list.size(), 0);
}

QxThreadExitList* g_running = nullptr;

void appendsAnother()
{
  g_ran.push_back(100);
  g_running->append(&record<101>);
}

TEST(QxThreadExitList, RoutineAddedWhileRunningRunsNext)
{
  g_ran.clear();
  QxThreadExitList list;
  g_running = &list;
  list.append(&record<1>);
  list.append(&appendsAnother);
  list.run();
  EXPECT_EQ(g_ran, (std::vector<int>{100, 101, 1}));
}

TEST(QxThreadExitList, DestructorRunsWhatIsLeft)
{
  g_ran.clear();
  {
    QxThreadExitList list;
    list.append(&record<7>);
    list.append(&record<8>);
  }
  EXPECT_EQ(g_ran, (std::vector<int>{8, 7}));
}

thread_local int t_marker = 0;
std::vector<int> g_threadEnds;

void noteThreadEnd()
{
  // Still on the ending thread: its own storage is there to read.
  g_threadEnds.push_back(t_marker);
}

TEST(QxThreadExit, RunsOnTheEndingThreadWhenItEnds)
{
  g_threadEnds.clear();
  std::thread worker([] {
    t_marker = 5;
    EXPECT_EQ(qxRegisterThreadExit(&noteThreadEnd), 0);
    EXPECT_TRUE(g_threadEnds.empty());
  });
  worker.join();
  EXPECT_EQ(g_threadEnds, (std::vector<int>{5}));

  // A thread that registered nothing runs nothing.
  std::thread([] {}).join();
  EXPECT_EQ(g_threadEnds.size(), 1u);
}

// Exit order of the process: globals of this unit report their teardown
// once the child below switches reporting on.
bool g_reportExit = false;

void report(const char* what)
{
  if (g_reportExit) {
    [[maybe_unused]] ssize_t n = ::write(2, what, std::strlen(what));
  }
}

struct ExitProbe {
  const char* name;
  ~ExitProbe() { report(name); }
};

ExitProbe g_earlier{"earlier "};
ExitProbe g_later{"later "};

ExitProbe& builtOnFirstUse()
{
  static ExitProbe probe{"first-use "};
  return probe;
}

void exitRoutine()
{
  report("exit-routine ");
}

void mainThreadExitRoutine()
{
  report("thread-exit ");
}

TEST(QxStaticGlobalsDeathTest, ExitRunsNewestFirst)
{
  EXPECT_EXIT(
      {
        g_reportExit = true;
        qxRegisterThreadExit(&mainThreadExitRoutine);
        builtOnFirstUse();
        qxRegisterExit(&exitRoutine);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^thread-exit exit-routine first-use later earlier $");
}

TEST(QxStaticGlobals, KernelEmptyStringConstant)
{
  EXPECT_TRUE(kQxEmptyString.isEmpty());
  EXPECT_EQ(kQxEmptyString.length(), 0);
  EXPECT_EQ(kQxEmptyString.c_str()[0], u'\0');
  QxString copy(kQxEmptyString);
  EXPECT_TRUE(copy.isEmpty());
  copy += u"x";
  EXPECT_TRUE(kQxEmptyString.isEmpty());
}

TEST(QxStaticGlobals, NullExitRoutineIsRefused)
{
  EXPECT_NE(qxRegisterExit(nullptr), 0);
  EXPECT_EQ(qxRegisterThreadExit(nullptr), -1);
}

} // namespace

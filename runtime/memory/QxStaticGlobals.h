// Start-up and exit of the kit's globals.
//
// Globals are built before main runs and torn down after it returns, newest
// first: an object built on first use (a function-local static) goes before
// every start-up global, and within one unit a later global goes before an
// earlier one. String constants are QxLiteralString objects, constant data
// that needs no code at start-up.
//
// Besides the process's exit list, every thread has a list of routines run
// when it ends (for the main thread, when the process ends, before the
// globals are torn down).
#pragma once

class QxLiteralString;

using QxExitRoutine = void (*)();

// Appends `routine` to the process's exit list; it runs after main returns,
// before every global that was already built when it was registered.
// 0 when appended, non-zero when the list has no more room.
int qxRegisterExit(QxExitRoutine routine);

// Appends `routine` to the calling thread's exit list. 0 when appended, -1
// when the room for it could not be had.
int qxRegisterThreadExit(QxExitRoutine routine);

// One thread's exit list: blocks of 30 routines, the first block inside the
// list itself and each further one from the heap, newest block at the head.
// Running walks the blocks from the head and each block from its last
// filled slot to its first, freeing every heap block once it is empty.
class QxThreadExitList {
public:
  static constexpr int kBlockSize = 30;

  constexpr QxThreadExitList() = default;
  // Runs what is still listed.
  ~QxThreadExitList();
  QxThreadExitList(const QxThreadExitList&) = delete;
  QxThreadExitList& operator=(const QxThreadExitList&) = delete;

  // 0, or -1 when a new block was needed and could not be allocated.
  int append(QxExitRoutine routine);
  // Calls and removes every routine, newest first. A routine may append
  // further routines; they run next.
  void run();
  // Blocks in use (at least 1) and routines waiting.
  int blockCount() const;
  int size() const;

private:
  struct Block {
    Block* next;
    int used;
    QxExitRoutine routines[kBlockSize];
  };

  Block first_{nullptr, 0, {}};
  Block* head_ = &first_;
};

// The kit kernel's empty string constant.
extern const QxLiteralString kQxEmptyString;

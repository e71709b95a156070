#pragma once
// The console writer's part in an end that another thread decides (the window's close, a lost
// window or server): the program is about to end while the system's thread may be in the middle
// of a block. Header-only, so that the backend that ends the program shares the two flags with
// the writer without linking it.
//
// On a pipe a block goes in one atomic write, so a block cut short by the end never shows. A
// terminal or a socket takes part of a write, so there the writer marks the block in flight;
// the end waits a bounded time for it, and the writer, once it sees the end coming, goes on
// only to the next line end and then stops for good.

#include <atomic>

struct consola_acabament {
  std::atomic<bool> en_curs{false};  // a block is in flight on a descriptor that cuts writes
  std::atomic<bool> acabant{false};  // the program is ending: no new block may start
};

inline consola_acabament g_consola_acabament;

static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

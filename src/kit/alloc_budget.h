// A budget for the memory one piece of work may ask for on the current thread: while an
// AllocBudget lives, the program's operator new (every form; alloc_budget.cpp replaces them for
// the whole program) adds up the bytes each request asks for on that thread and refuses the
// request that would take the total past the budget: the throwing forms throw std::bad_alloc, the
// nothrow forms return null. Frees are not subtracted, so the budget bounds everything the work
// asks for, and with it the time it can spend filling memory. Other threads are not counted.
//
// After a refusal the scope lets a small allowance more through (kAllocBudgetGrace) so that the
// code that catches std::bad_alloc can still build its error message and clean up; past that it
// refuses again.
//
// Scopes nest: a request counts against every live scope of the thread, and the innermost and
// each scope it would overrun are marked exceeded. Ending a scope restores the one around it.
#pragma once

#include <cstddef>

namespace kit {

// What a refused scope still grants for error handling and clean-up.
inline constexpr size_t kAllocBudgetGrace = size_t{1} << 20;

class AllocBudget {
 public:
  explicit AllocBudget(size_t bytes);
  ~AllocBudget();
  AllocBudget(const AllocBudget&) = delete;
  AllocBudget& operator=(const AllocBudget&) = delete;

  size_t Limit() const { return limit_; }
  // Bytes granted on this thread since the scope began (nested scopes' requests included).
  size_t Used() const { return used_; }
  // Whether a request made while the scope lived was refused.
  bool Exceeded() const { return exceeded_; }

 private:
  friend bool AdmitAllocation(size_t bytes) noexcept;

  size_t limit_;
  size_t used_ = 0;
  bool exceeded_ = false;
  AllocBudget* outer_;
};

// How many times this thread has called operator new (any form), budget or not: for benchmarks
// that show a piece of work allocates nothing.
size_t ThreadAllocationCount();

}  // namespace kit

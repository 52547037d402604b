// The allocation budget and the program's replaced operator new and delete. Every form of
// operator new allocates with malloc (posix_memalign for the aligned forms) after asking the
// thread's budget, and every operator delete frees. These definitions are the program's because
// the kit's link options make every program that links the kit pull this object in
// (kit_alloc_budget_anchor below), also where the sanitizers' runtime brings weak ones of its own.
#include "kit/alloc_budget.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace kit {
namespace {

// The innermost live budget of the thread. Plain, constant-initialised data: operator new reads
// it on every call, from any thread, at any time of the program's life.
constinit thread_local AllocBudget* tInnermost = nullptr;
constinit thread_local size_t tAllocations = 0;

}  // namespace

AllocBudget::AllocBudget(size_t bytes) : limit_(bytes), outer_(tInnermost) { tInnermost = this; }

AllocBudget::~AllocBudget() { tInnermost = outer_; }

size_t ThreadAllocationCount() { return tAllocations; }

// Whether `bytes` more may be allocated on this thread; counts them when so.
bool AdmitAllocation(size_t bytes) noexcept {
  ++tAllocations;
  AllocBudget* innermost = tInnermost;
  if (innermost == nullptr) return true;
  bool refused = false;
  for (AllocBudget* b = innermost; b != nullptr; b = b->outer_) {
    size_t allowed = b->limit_;
    if (b->exceeded_)
      allowed = allowed > SIZE_MAX - kAllocBudgetGrace ? SIZE_MAX : allowed + kAllocBudgetGrace;
    if (b->used_ > allowed || bytes > allowed - b->used_) {
      b->exceeded_ = true;
      refused = true;
    }
  }
  if (refused) {
    innermost->exceeded_ = true;
    return false;
  }
  for (AllocBudget* b = innermost; b != nullptr; b = b->outer_) b->used_ += bytes;
  return true;
}

}  // namespace kit

// Named in the kit's link options (--undefined), so that the linker takes this object out of the
// kit's archive for every program.
extern "C" const char kit_alloc_budget_anchor = 0;

namespace {

// malloc, retried through the new-handler as operator new must; null when it gives up.
void* AllocateOrNull(size_t bytes, size_t alignment) noexcept {
  if (!kit::AdmitAllocation(bytes)) return nullptr;
  if (bytes == 0) bytes = 1;
  for (;;) {
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
      p = std::malloc(bytes);
    } else if (posix_memalign(&p, alignment, bytes) != 0) {
      p = nullptr;
    }
    if (p != nullptr) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    try {
      handler();
    } catch (...) {
      return nullptr;
    }
  }
}

void* AllocateOrThrow(size_t bytes, size_t alignment) {
  void* p = AllocateOrNull(bytes, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

size_t Alignment(std::align_val_t a) { return static_cast<size_t>(a); }

}  // namespace

void* operator new(size_t n) { return AllocateOrThrow(n, 0); }
void* operator new[](size_t n) { return AllocateOrThrow(n, 0); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n, 0); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return AllocateOrThrow(n, Alignment(a)); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateOrThrow(n, Alignment(a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, Alignment(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(n, Alignment(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

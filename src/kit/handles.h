// Kit handles: 32-bit, always > 0, never reused within a run. One counter serves every kind of
// object (images, sounds, fonts, models, text inputs, files), so a handle of one kind is foreign
// to every other table and is refused there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

// The next unused handle value (1, 2, 3 ...).
int NewHandle();

// Objects of one kind, looked up by handle. A lookup of -1, 0, a deleted handle or a handle of
// another table yields null.
template <class T>
class HandleTable {
 public:
  // Stores the object under a fresh handle and returns the handle.
  int Add(std::unique_ptr<T> object) {
    int handle = NewHandle();
    if (static_cast<size_t>(handle) >= slots_.size()) {
      slots_.resize(static_cast<size_t>(handle) + 1 + slots_.size() / 2);
    }
    slots_[static_cast<size_t>(handle)] = std::move(object);
    ++count_;
    return handle;
  }

  T* Get(int handle) const {
    if (handle <= 0 || static_cast<size_t>(handle) >= slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(handle)].get();
  }

  // Takes the object out of the table (null for a bad handle); the handle is dead from now on.
  std::unique_ptr<T> Take(int handle) {
    if (Get(handle) == nullptr) return nullptr;
    --count_;
    return std::move(slots_[static_cast<size_t>(handle)]);
  }

  bool Remove(int handle) { return Take(handle) != nullptr; }

  void Clear() {
    for (auto& slot : slots_) slot.reset();
    count_ = 0;
  }

  // Calls f(handle, object&) for every live object, in handle order.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i]) f(static_cast<int>(i), *slots_[i]);
    }
  }

  size_t Count() const { return count_; }

 private:
  std::vector<std::unique_ptr<T>> slots_;
  size_t count_ = 0;
};

}  // namespace kit

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a test program holds through the global operator new, so that a long run can
// compare the heap in use at two moments. Include it in exactly one file of a test program:
// it replaces the global operator new and delete of that program.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace ballistics::testing {

namespace live_heap {

inline std::atomic<long long> bytes{0};

// Blocks are counted by the size the allocator really gave them, which is what a free
// gives back, so the count is exact whatever size a delete is told.
inline void* Counted(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  bytes.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
  return block;
}

inline void Release(void* block) noexcept {
  if (block == nullptr) return;
  bytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
  std::free(block);
}

inline void* Allocate(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  return Counted(std::aligned_alloc(align, rounded == 0 ? align : rounded));
}

}  // namespace live_heap

// Bytes held through operator new right now.
inline long long LiveHeapBytes() { return live_heap::bytes.load(std::memory_order_relaxed); }

}  // namespace ballistics::testing

void* operator new(std::size_t size) { return ballistics::testing::live_heap::Allocate(size); }
void* operator new[](std::size_t size) { return ballistics::testing::live_heap::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ballistics::testing::live_heap::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return ballistics::testing::live_heap::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return ballistics::testing::live_heap::AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { ballistics::testing::live_heap::Release(block); }
void operator delete[](void* block) noexcept { ballistics::testing::live_heap::Release(block); }
void operator delete(void* block, std::size_t) noexcept {
  ballistics::testing::live_heap::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  ballistics::testing::live_heap::Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  ballistics::testing::live_heap::Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  ballistics::testing::live_heap::Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  ballistics::testing::live_heap::Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  ballistics::testing::live_heap::Release(block);
}

#pragma once

#include <cstddef>
#include <cstdint>

// The pointer value that stands for released memory; freeing or testing it is harmless.
constexpr uintptr_t kFreedPointerPattern = 0xDDDDDDDDu;

[[nodiscard]] inline bool IsFreedPointerPattern(const void* p)
{
    const auto value = reinterpret_cast<uintptr_t>(p);
    return value == kFreedPointerPattern ||
           (sizeof(uintptr_t) == 8 && value == static_cast<uintptr_t>(0xDDDDDDDDDDDDDDDDull));
}

// The program's allocator. A failed allocation runs OnOutOfMemory and does not return.
[[nodiscard]] void* MemAlloc(size_t size);

// Frees what MemAlloc returned; null and the freed pattern are ignored.
void MemFree(void* p);

// Leaves full screen, explains the shortage in a box captioned "Out of memory" and ends the program through
// the exit list with status 1. Also the handler of failed `new`.
[[noreturn]] void OnOutOfMemory();

// The window code installs what leaving full screen takes before the box is shown.
using LeaveFullScreenHandler = void (*)();
void SetLeaveFullScreenHandler(LeaveFullScreenHandler handler);

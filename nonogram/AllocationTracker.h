// The program's own allocation operators. Every block handed out by
// operator new / new[] carries a BlockHeader; the blocks that the program's own
// code and the C++ standard library allocate are kept in the list of live
// blocks, which is written to memory.log when the process ends (see Reporter).
// Qt's blocks are not listed, nor are Qt objects the program makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

struct BlockHeader {
    BlockHeader* Prev;   // previous node of the live list (the sentinel for the newest);
                         // null for a block that is not listed
    BlockHeader* Next;   // next, older block; null for the oldest
    const char* File;    // source file of the allocation (a string constant)
    std::int32_t Line;   // source line of the allocation
    std::int32_t Size;   // bytes asked for, header not counted
};
static_assert(sizeof(BlockHeader) % alignof(std::max_align_t) == 0,
              "blocks behind the header keep the heap's alignment");

// Allocates size bytes behind a header and lists the block; throws
// std::bad_alloc when the heap cannot satisfy it (nothing is listed then).
void* TrackedAlloc(std::size_t size, const char* file, int line);
// Releases a block from the allocation operators; null does nothing.
void TrackedFree(void* block);

// The newest live block, or null (walk on along Next).
const BlockHeader* LiveBlocksHead();
// The header of a block handed out by the allocation operators.
const BlockHeader* HeaderOf(const void* block);

// Writes the report of live blocks to path; false when the file cannot be created.
// Allocates nothing.
bool WriteMemoryLog(const char* path);

// The object whose destruction at process exit writes memory.log in the current
// directory. One static instance lives in the program (AllocationReporter.cpp).
class Reporter {
public:
    Reporter() {}
    ~Reporter();
};

// Allocation with the source position, for the program's own buffers.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;

#define TRACKED_NEW new (__FILE__, __LINE__)

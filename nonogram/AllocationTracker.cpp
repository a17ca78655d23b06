#include "AllocationTracker.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Start and end of the program's own machine code, from the linker.
extern "C" const char __executable_start[];
extern "C" const char etext[];

namespace {

// Qt's and the run-time library's threads allocate through the same operators,
// so the list is guarded. Both objects are constant-initialised: they work for
// allocations made before any dynamic initialisation has run.
constinit std::mutex ListLock;
// The list of live blocks, newest first: its fixed sentinel node, whose Next is
// the newest block (null when none is live).
constinit BlockHeader LiveBlocks{nullptr, nullptr, nullptr, 0, 0};

const char RuntimeFile[] = "Runtime";

bool IsProgramCode(const void* address)
{
    const char* a = static_cast<const char*>(address);
    return a >= __executable_start && a < etext;
}

BlockHeader* RawAlloc(std::size_t size)
{
    if (size > SIZE_MAX - sizeof(BlockHeader))
        throw std::bad_alloc();
    for (;;) {
        if (void* raw = std::malloc(size + sizeof(BlockHeader)))
            return static_cast<BlockHeader*>(raw);
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// A block that is not listed: allocations made by the libraries' own code.
void* UnlistedAlloc(std::size_t size)
{
    BlockHeader* h = RawAlloc(size);
    h->Prev = nullptr;
    h->Next = nullptr;
    h->File = nullptr;
    h->Line = 0;
    h->Size = 0;
    return h + 1;
}

// Plain allocations are listed as "Runtime" when the program's own code asked
// for them (its containers, its objects); the libraries' allocations are not.
void* PlainAlloc(std::size_t size, const void* caller)
{
    if (IsProgramCode(caller))
        return TrackedAlloc(size, RuntimeFile, 0);
    return UnlistedAlloc(size);
}

} // namespace

void* TrackedAlloc(std::size_t size, const char* file, int line)
{
    // The header keeps the size in 32 bits.
    if (size > static_cast<std::size_t>(INT32_MAX))
        throw std::bad_alloc();
    BlockHeader* h = RawAlloc(size);
    h->File = file;
    h->Line = line;
    h->Size = static_cast<std::int32_t>(size);
    std::lock_guard<std::mutex> guard(ListLock);
    h->Prev = &LiveBlocks;
    h->Next = LiveBlocks.Next;
    if (LiveBlocks.Next)
        LiveBlocks.Next->Prev = h;
    LiveBlocks.Next = h;
    return h + 1;
}

void TrackedFree(void* block)
{
    if (!block)
        return;
    BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
    if (h->Prev) {
        std::lock_guard<std::mutex> guard(ListLock);
        h->Prev->Next = h->Next;
        if (h->Next)
            h->Next->Prev = h->Prev;
    }
    std::free(h);
}

const BlockHeader* LiveBlocksHead()
{
    std::lock_guard<std::mutex> guard(ListLock);
    return LiveBlocks.Next;
}

const BlockHeader* HeaderOf(const void* block)
{
    return static_cast<const BlockHeader*>(block) - 1;
}

bool WriteMemoryLog(const char* path)
{
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char header[] = "    size | line | file\n"
                                 "---------+------+----------\n";
    ssize_t ignored = ::write(fd, header, sizeof header - 1);
    {
        std::lock_guard<std::mutex> guard(ListLock);
        for (const BlockHeader* h = LiveBlocks.Next; h; h = h->Next) {
            // One line holds at most 1024 characters; a long file text is cut so
            // that the line still ends with its line feed.
            char line[1025];
            int n = std::snprintf(line, sizeof line, "%8d |%5d | %.990s\n",
                                  static_cast<int>(h->Size), static_cast<int>(h->Line),
                                  h->File ? h->File : "");
            if (n > 0)
                ignored = ::write(fd, line, std::strlen(line));
        }
    }
    (void)ignored;
    ::close(fd);
    return true;
}

Reporter::~Reporter()
{
    WriteMemoryLog("memory.log");
}

// ---- the replaced global operators ----------------------------------------

__attribute__((noinline)) void* operator new(std::size_t size)
{
    return PlainAlloc(size, __builtin_return_address(0));
}

__attribute__((noinline)) void* operator new[](std::size_t size)
{
    return PlainAlloc(size, __builtin_return_address(0));
}

__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return PlainAlloc(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}

__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return PlainAlloc(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}

void* operator new(std::size_t size, const char* file, int line)
{
    return TrackedAlloc(size, file, line);
}

void* operator new[](std::size_t size, const char* file, int line)
{
    return TrackedAlloc(size, file, line);
}

void operator delete(void* block) noexcept { TrackedFree(block); }
void operator delete[](void* block) noexcept { TrackedFree(block); }
void operator delete(void* block, std::size_t) noexcept { TrackedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { TrackedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { TrackedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { TrackedFree(block); }
void operator delete(void* block, const char*, int) noexcept { TrackedFree(block); }
void operator delete[](void* block, const char*, int) noexcept { TrackedFree(block); }

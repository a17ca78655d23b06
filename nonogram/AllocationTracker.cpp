#include "AllocationTracker.h"

#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Start and end of the program's own machine code, from the linker.
extern "C" const char __executable_start[];
extern "C" const char etext[];

// QtCore's table of hooks for tools: its size at index 1 and, at index 3, a
// function the QObject constructor calls with every new object (after the
// QObject part is built, before the derived class's constructor runs).
QT_BEGIN_NAMESPACE
class QObject;
extern quintptr qtHookData[];
QT_END_NAMESPACE

namespace {

// Qt's and the run-time library's threads allocate through the same operators,
// so the list is guarded. Both objects are constant-initialised: they work for
// allocations made before any dynamic initialisation has run.
constinit std::mutex ListLock;
// The list of live blocks, newest first: its fixed sentinel node, whose Next is
// the newest block (null when none is live).
constinit BlockHeader LiveBlocks{nullptr, nullptr, nullptr, 0, 0};
// The newest listed block that the program's own code took with a plain new,
// while it is live; written under ListLock.
constinit std::atomic<BlockHeader*> NewestProgramBlock{nullptr};

const char RuntimeFile[] = "Runtime";

bool IsProgramCode(const void* address)
{
    const char* a = static_cast<const char*>(address);
    return a >= __executable_start && a < etext;
}

// The machine code of the C++ standard library (libstdc++.so): its streams,
// strings and the rest allocate from there. Found once, on first use.
struct CodeRange {
    std::atomic<std::uintptr_t> Begin{0};
    std::atomic<std::uintptr_t> End{0};
    std::atomic<bool> Known{false};
};
constinit CodeRange StandardLibraryCode;

int FindStandardLibrary(dl_phdr_info* info, std::size_t, void* data)
{
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    if (std::strncmp(base, "libstdc++.so", 12) != 0)
        return 0;
    std::uintptr_t begin = UINTPTR_MAX, end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD || !(p.p_flags & PF_X))
            continue;
        const std::uintptr_t b = info->dlpi_addr + p.p_vaddr;
        if (b < begin)
            begin = b;
        if (b + p.p_memsz > end)
            end = b + p.p_memsz;
    }
    if (end > begin) {
        auto* range = static_cast<std::uintptr_t*>(data);
        range[0] = begin;
        range[1] = end;
    }
    return 1;
}

bool IsStandardLibraryCode(const void* address)
{
    if (!StandardLibraryCode.Known.load(std::memory_order_acquire)) {
        // Neither the search nor its callback allocates. A program linked
        // with the library statically has it in its own code.
        std::uintptr_t range[2] = {0, 0};
        dl_iterate_phdr(FindStandardLibrary, range);
        StandardLibraryCode.Begin.store(range[0], std::memory_order_relaxed);
        StandardLibraryCode.End.store(range[1], std::memory_order_relaxed);
        StandardLibraryCode.Known.store(true, std::memory_order_release);
    }
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(address);
    return a >= StandardLibraryCode.Begin.load(std::memory_order_relaxed)
        && a < StandardLibraryCode.End.load(std::memory_order_relaxed);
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

// A listed block; programBlock: asked for by the program's own code with a
// plain new, so it may turn out to be a Qt object (ForgetQtObject).
void* ListedAlloc(std::size_t size, const char* file, int line, bool programBlock)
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
    if (programBlock)
        NewestProgramBlock.store(h, std::memory_order_relaxed);
    return h + 1;
}

// Takes a listed block out of the list; it stays allocated. Under ListLock.
void Unlink(BlockHeader* h)
{
    h->Prev->Next = h->Next;
    if (h->Next)
        h->Next->Prev = h->Prev;
    h->Prev = nullptr;
    h->Next = nullptr;
    if (NewestProgramBlock.load(std::memory_order_relaxed) == h)
        NewestProgramBlock.store(nullptr, std::memory_order_relaxed);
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

// Plain allocations are listed as "Runtime" when the program's own code or
// the C++ standard library asked for them; the other libraries' (Qt's and
// what Qt builds on) are not.
void* PlainAlloc(std::size_t size, const void* caller)
{
    if (IsProgramCode(caller))
        return ListedAlloc(size, RuntimeFile, 0, true);
    if (IsStandardLibraryCode(caller))
        return ListedAlloc(size, RuntimeFile, 0, false);
    return UnlistedAlloc(size);
}

// A Qt object that the program's code made with a plain new is Qt's, as the
// objects Qt makes itself are: the QObject constructor reports it while its
// block is still the newest one the program asked for, and the block leaves
// the list. A QObject anywhere else (on the stack, inside another block, made
// by Qt) is not the start of that block and changes nothing.
using ObjectHook = void (*)(QObject*);
ObjectHook PreviousObjectHook = nullptr;
constexpr int HookTableSize = 1;
constexpr int AddObjectHook = 3;

void ForgetQtObject(QObject* object)
{
    const BlockHeader* newest = NewestProgramBlock.load(std::memory_order_relaxed);
    if (newest && static_cast<const void*>(newest + 1) == object) {
        std::lock_guard<std::mutex> guard(ListLock);
        BlockHeader* h = NewestProgramBlock.load(std::memory_order_relaxed);
        if (h && static_cast<void*>(h + 1) == object)
            Unlink(h);
    }
    if (PreviousObjectHook)
        PreviousObjectHook(object);
}

__attribute__((constructor(101))) void InstallObjectHook()
{
    if (qtHookData[HookTableSize] <= quintptr(AddObjectHook))
        return;
    PreviousObjectHook = reinterpret_cast<ObjectHook>(qtHookData[AddObjectHook]);
    qtHookData[AddObjectHook] = reinterpret_cast<quintptr>(&ForgetQtObject);
}

} // namespace

void* TrackedAlloc(std::size_t size, const char* file, int line)
{
    return ListedAlloc(size, file, line, false);
}

void TrackedFree(void* block)
{
    if (!block)
        return;
    BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
    if (h->Prev) {
        std::lock_guard<std::mutex> guard(ListLock);
        Unlink(h);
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

// Writes everything or reports a short write, retrying what a signal cut off.
static bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteMemoryLog(const char* path)
{
    // The report goes to a new file beside the old one and is renamed over it,
    // so a full disk leaves the last complete report in place.
    char temp[4096];
    const int tn = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    if (tn <= 0 || static_cast<std::size_t>(tn) >= sizeof temp)
        return false;
    int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat old;
    if (::stat(path, &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 07777);
    static const char header[] = "    size | line | file\n"
                                 "---------+------+----------\n";
    bool written = WriteAll(fd, header, sizeof header - 1);
    {
        std::lock_guard<std::mutex> guard(ListLock);
        for (const BlockHeader* h = LiveBlocks.Next; h && written; h = h->Next) {
            // One line holds at most 1024 characters; a long file text is cut so
            // that the line still ends with its line feed.
            char line[1025];
            int n = std::snprintf(line, sizeof line, "%8d |%5d | %.990s\n",
                                  static_cast<int>(h->Size), static_cast<int>(h->Line),
                                  h->File ? h->File : "");
            if (n > 0)
                written = WriteAll(fd, line, std::strlen(line));
        }
    }
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temp, path) != 0) {
        ::unlink(temp);
        return false;
    }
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

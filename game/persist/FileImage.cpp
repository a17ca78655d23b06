/*
 * Holds a file in one owned buffer and serves bounded copies from it; ContainerFile adds a
 * directory of entries and unscrambles them on the way out. Data and size change together, so an
 * image without a buffer has size 0.
 */
#include "persist/FileImage.h"

#include <cstring>
#include <new>

#include "persist/FileStream.h"
#include "persist/Scrambler.h"

FileImage::~FileImage() { Release(); }

bool FileImage::Load(const char* path)
{
    Release();
    // The name is kept even when loading fails, and Release leaves it alone, since Reload and Save
    // open the file by it.
    name = path ? path : "";
    FileStream f(name);
    if (!f.OpenRead())
        return false;
    int32_t length = f.Size();
    if (length <= 0)
        return false;
    if (!Allocate(length))
        return false;
    return f.Read(data, size) == size;
}

bool FileImage::Allocate(int32_t n)
{
    if (n < 0)
        return false;
    Release();
    if (n == 0)
        return true;
    // Zeroed, so that bytes a short read did not reach are defined.
    data = new (std::nothrow) uint8_t[size_t(n)]();
    if (!data)
        return false;
    size = n;
    return true;
}

void FileImage::Release()
{
    delete[] data;
    data = nullptr;
    size = 0;
}

bool FileImage::Reload()
{
    if (!data)
        return false;
    FileStream f(name);
    if (!f.OpenRead())
        return false;
    return f.Read(data, size) == size;
}

bool FileImage::Save()
{
    if (!data)
        return false;
    return ReplaceFile(name.c_str(), data, size);
}

int32_t FileImage::CopyOut(void* dst, int32_t max, int32_t pos) const
{
    if (!data || pos < 0)
        return 0;
    // A pos beyond the end or a negative max makes n negative, which the next test turns into 0
    // bytes.
    int32_t n = size - pos;
    if (n > max)
        n = max;
    if (!dst || n <= 0)
        return 0;
    std::memcpy(dst, data + pos, size_t(n));
    return n;
}

uint8_t* FileImage::At(int32_t pos) const
{
    if (!data || pos < 0 || pos >= size)
        return nullptr;
    return data + pos;
}

int32_t ContainerFile::ReadContainerEntry(int32_t i, void* dst, int32_t max) const
{
    if (!directory || uint32_t(i) >= uint32_t(count) || size <= 0)
        return 0;
    const ContainerEntry& e = directory[i];
    // The 64-bit sum cannot wrap, and a negative entry size turns into a huge one and is refused.
    // Offset 100 with size 50 in an image of 140 bytes gives 150 > 140, so nothing is read.
    if (uint64_t(e.offset) + uint64_t(uint32_t(e.size)) > uint64_t(uint32_t(size)))
        return 0;
    uint32_t want = uint32_t(e.size) < uint32_t(max) ? uint32_t(e.size) : uint32_t(max);
    if (e.offset > uint32_t(INT32_MAX))
        return 0;
    int32_t n = CopyOut(dst, int32_t(want), int32_t(e.offset));
    if (n <= 0)
        return 0;
    // Only the caller's copy is unscrambled; the image stays as loaded, so the entry can be read
    // again.
    if (e.scrambled)
        ScrambleBuffer(dst, n, e.seed, e.bits);
    return n;
}

// A whole file held in memory, and a container file cut into entries by a
// directory that the program holds.
#pragma once

#include <cstdint>
#include <string>

class FileImage {
public:
    FileImage() = default;
    // Loads the file; an unreadable file gives an empty image.
    explicit FileImage(const char* path) { Load(path); }
    explicit FileImage(const std::string& path) { Load(path.c_str()); }
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // Reads the whole file. A short read keeps the buffer at the file's
    // length (the unread tail is zero) and returns false.
    bool Load(const char* path);
    // A zero-filled buffer of n bytes; n = 0 leaves no buffer.
    bool Allocate(int32_t n);
    void Release();
    // Reads size bytes of the file named name into the existing buffer.
    bool Reload();
    // Writes the whole buffer as the new content of the file named name
    // (ReplaceFile): true only when every byte was written, committed and
    // closed and the new file renamed over the old one; on false the old
    // file is as it was and no new file is left.
    bool Save();
    int32_t CopyOut(void* dst, int32_t max, int32_t pos) const;
    uint8_t* At(int32_t pos) const;

    std::string name;
    uint8_t* data = nullptr;
    int32_t size = 0;
};

struct ContainerEntry {
    uint32_t offset;
    int32_t size;
    bool scrambled;
    int32_t seed;
    int32_t bits;
};

class ContainerFile : public FileImage {
public:
    ContainerFile(const ContainerEntry* entries, int32_t entryCount, const char* path)
        : FileImage(path), directory(entries), count(entryCount)
    {
    }

    // Copies entry i (at most max bytes; a negative max means all of it) into
    // dst and unscrambles the copy; the bytes delivered, 0 on any failure.
    int32_t ReadContainerEntry(int32_t i, void* dst, int32_t max) const;

    const ContainerEntry* directory;
    int32_t count;
};

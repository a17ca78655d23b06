// Binary file reached through a system file descriptor. Names are game paths
// (backslashes, any letter case) and are resolved through HostPath at open.
#pragma once

#include <cstdint>
#include <string>

class FileStream {
public:
    static constexpr int32_t NameSize = 512;

    // A name that does not fit in NameSize - 1 bytes is dropped: such a stream
    // cannot be opened rather than opening a shortened name.
    constexpr explicit FileStream(const char* path) : name{}, descriptor(-1) { SetName(path); }
    explicit FileStream(const std::string& path) : FileStream(path.c_str()) {}
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool OpenRead();
    // Creates the file or truncates it to length 0; owner read and write only.
    bool OpenWrite();
    // Opens for writing at the end, creating the file when missing.
    bool OpenAppend();
    // The stream is closed afterwards even when the system close fails; the
    // result then is false.
    bool Close();
    int32_t Read(void* buffer, int32_t n);
    int32_t Write(const void* buffer, int32_t n);
    int32_t WriteString(const char* text, int32_t max);
    int32_t WriteCommit(const void* buffer, int32_t n);
    bool Commit();
    int32_t Seek(int32_t pos);
    int32_t Size();
    bool IsOpen() const { return descriptor >= 0; }

    char name[NameSize];
    int32_t descriptor;

private:
    constexpr void SetName(const char* path)
    {
        if (!path)
            return;
        int32_t n = 0;
        while (path[n] != 0) {
            if (n == NameSize - 1) {
                name[0] = 0;
                return;
            }
            ++n;
        }
        for (int32_t i = 0; i <= n; ++i)
            name[i] = path[i];
    }
    bool OpenWith(int flags);
};

// Makes n bytes the whole content of the file at path (a game path): they go
// into a new file beside it, which is committed, closed and then renamed over
// the old one, so a failed write leaves the old file as it was. true only
// when every step succeeded; on failure the new file is removed.
bool ReplaceFile(const char* path, const void* data, int32_t n);

#include "persist/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "persist/GamePath.h"

FileStream::~FileStream()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

bool FileStream::OpenWith(int flags)
{
    if (descriptor >= 0)
        return false;
    if (name[0] == 0)
        return false;
    std::string path = HostPath(name);
    int fd;
    // A created file gets the user's usual permissions (the umask decides).
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    descriptor = fd;
    return true;
}

bool FileStream::OpenRead() { return OpenWith(O_RDONLY); }

bool FileStream::OpenWrite() { return OpenWith(O_RDWR | O_CREAT | O_TRUNC); }

bool FileStream::OpenAppend() { return OpenWith(O_WRONLY | O_CREAT | O_APPEND); }

bool FileStream::Close()
{
    if (descriptor < 0)
        return false;
    // The descriptor is gone after close() whatever it reports (a retry
    // could close a descriptor that another open has been given meanwhile).
    int rc = ::close(descriptor);
    descriptor = -1;
    return rc == 0;
}

namespace {

// Reads and writes go on until n bytes are done, the end of the file is met
// or an error occurs, as the game expects of one call.
template <class Buffer, class Op>
int32_t Transfer(int fd, Buffer* buffer, int32_t n, Op op)
{
    int32_t done = 0;
    while (done < n) {
        ssize_t r = op(fd, buffer + done, size_t(n - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (r == 0)
            break;
        done += int32_t(r);
    }
    return done;
}

}  // namespace

int32_t FileStream::Read(void* buffer, int32_t n)
{
    if (descriptor < 0)
        return -1;
    if (!buffer || n <= 0)
        return 0;
    return Transfer(descriptor, static_cast<char*>(buffer), n, ::read);
}

int32_t FileStream::Write(const void* buffer, int32_t n)
{
    if (descriptor < 0)
        return -1;
    if (!buffer || n <= 0)
        return 0;
    return Transfer(descriptor, static_cast<const char*>(buffer), n, ::write);
}

int32_t FileStream::WriteString(const char* text, int32_t max)
{
    if (!text)
        return -1;
    size_t len = std::strlen(text);
    int32_t n = len > size_t(INT32_MAX) ? INT32_MAX : int32_t(len);
    if (max > 0 && max < n)
        n = max;
    return Write(text, n);
}

int32_t FileStream::WriteCommit(const void* buffer, int32_t n)
{
    if (descriptor < 0)
        return -1;
    if (!buffer || n <= 0)
        return 0;
    int32_t written = Write(buffer, n);
    if (written < 0)
        return -1;
    if (!Commit())
        return -1;
    return written;
}

bool FileStream::Commit()
{
    if (descriptor < 0)
        return false;
    return ::fsync(descriptor) == 0;
}

int32_t FileStream::Seek(int32_t pos)
{
    if (descriptor < 0)
        return -1;
    off_t r = ::lseek(descriptor, off_t(pos), SEEK_SET);
    if (r < 0 || r > INT32_MAX)
        return -1;
    return int32_t(r);
}

int32_t FileStream::Size()
{
    if (descriptor < 0)
        return -1;
    off_t here = ::lseek(descriptor, 0, SEEK_CUR);
    if (here < 0)
        return -1;
    off_t end = ::lseek(descriptor, 0, SEEK_END);
    ::lseek(descriptor, here, SEEK_SET);
    // A file beyond the 32-bit range is reported as an error, not as a
    // wrapped length.
    if (end < 0 || end > INT32_MAX)
        return -1;
    return int32_t(end);
}

bool ReplaceFile(const char* path, const void* data, int32_t n)
{
    if (!path || !*path || n < 0 || (n > 0 && !data))
        return false;
    const std::string target = HostPath(path);
    std::string temp = target + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The new file takes the permissions of the file it replaces, or those of
    // any new file of the user (the umask) when there is none.
    struct stat old;
    mode_t mode;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && Transfer(fd, static_cast<const char*>(data), n, ::write) == n;
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

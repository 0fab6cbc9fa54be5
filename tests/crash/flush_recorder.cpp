// Loaded into the real program (LD_PRELOAD) by a test that asks what reaches
// the disk in which order: every rename and every flush of a file or folder
// is appended, one line each, to the file PELKAR_FLUSH_LOG names:
//   rename NEWPATH
//   fsync PATH        (fdatasync too; PATH as /proc/self/fd names it)
// The calls themselves are passed on unchanged.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void record(const char *what, const char *path)
{
    const char *log = std::getenv("PELKAR_FLUSH_LOG");
    if (!log || !path)
        return;
    const int saved = errno;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[4200];
        const int n = std::snprintf(line, sizeof line, "%s %s\n", what, path);
        if (n > 0 && size_t(n) < sizeof line)
            (void)!::write(fd, line, size_t(n));
        ::close(fd);
    }
    errno = saved;
}

void recordFd(const char *what, int fd)
{
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return;
    path[n] = '\0';
    record(what, path);
}

// A relative name under dirfd, as an absolute path.
void recordAt(const char *what, int dirfd, const char *path)
{
    if (!path || path[0] == '/' || dirfd == AT_FDCWD) {
        char here[4096];
        if (path && path[0] != '/' && ::getcwd(here, sizeof here)) {
            char full[8200];
            std::snprintf(full, sizeof full, "%s/%s", here, path);
            record(what, full);
        } else {
            record(what, path);
        }
        return;
    }
    char link[64];
    char folder[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = ::readlink(link, folder, sizeof folder - 1);
    if (n <= 0)
        return;
    folder[n] = '\0';
    char full[8200];
    std::snprintf(full, sizeof full, "%s/%s", folder, path);
    record(what, full);
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    const int result = real(fd);
    if (result == 0)
        recordFd("fsync", fd);
    return result;
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    const int result = real(fd);
    if (result == 0)
        recordFd("fsync", fd);
    return result;
}

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    const int result = real(from, to);
    if (result == 0)
        recordAt("rename", AT_FDCWD, to);
    return result;
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    const int result = real(fromDir, from, toDir, to);
    if (result == 0)
        recordAt("rename", toDir, to);
    return result;
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    static const auto real =
        next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        recordAt("rename", toDir, to);
    return result;
}

} // extern "C"

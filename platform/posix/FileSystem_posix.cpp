// File-system services on POSIX: UTF-16 names become UTF-8 paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Portable.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"

namespace k207::platform {
namespace {

thread_local int gLastError = 0;

// A failed step behaves as the OS would: with an error number (a plain I/O error for the
// steps that have no likelier one).
bool Faulted(FsStep step) {
    if (!detail::FaultRequested(step)) {
        return false;
    }
    errno = step == FsStep::Create ? EACCES : EIO;
    return true;
}

// Records `error` as the reason of the failure being reported; returns false for the caller.
bool Fail(int error) {
    gLastError = error != 0 ? error : EIO;
    return false;
}

// The UTF-8 path; false for an empty name or one with a NUL, which would name another file.
bool NativePath(std::u16string_view path, std::string &out) {
    out.clear();
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    EncodeUtf8Append(path, out);
    return true;
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { Close(); }
    int Get() const { return fd_; }
    bool Close() {
        const bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

  private:
    int fd_;
};

// Reads until `size` bytes are in or the file ends; the number read, or -1 on an error.
ssize_t ReadFully(int fd, char *at, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::read(fd, at + got, size - got);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return -1;
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

bool ReadOpenFile(int fd, std::size_t size, std::string &bytes) {
    bytes.resize(size); // exactly the size the file has; growth is read in small pieces
    const ssize_t got = ReadFully(fd, bytes.data(), size);
    if (got < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(got));
    char chunk[65536];
    while (static_cast<std::size_t>(got) == size) {
        const ssize_t more = ReadFully(fd, chunk, sizeof chunk);
        if (more < 0) {
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(more));
        if (static_cast<std::size_t>(more) < sizeof chunk) {
            break;
        }
    }
    return true;
}

// ReadOpenFile with its failures, allocation included, turned into an empty `bytes` and the
// reason for LastFileError.
bool ReadOpenFileOrFail(int fd, std::size_t size, std::string &bytes) {
    int error = ENOMEM;
    try {
        if (ReadOpenFile(fd, size, bytes)) {
            return true;
        }
        error = errno;
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    bytes.clear();
    bytes.shrink_to_fit();
    return Fail(error);
}

bool WriteAll(int fd, std::string_view part) {
    while (!part.empty()) {
        if (Faulted(FsStep::Write)) {
            return false;
        }
        const ssize_t w = ::write(fd, part.data(), part.size());
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w == 0) {
            errno = ENOSPC; // write() makes no progress only when there is no room
        }
        if (w <= 0) {
            return false;
        }
        part.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

// A new, uniquely named file beside `target` (exclusive create: never an existing file).
int CreateTemp(const std::string &target, std::string &temp) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Faulted(FsStep::Create)) {
            return -1;
        }
        temp = folder + ".k207-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1)) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the write.
void SyncFolderOf(const std::string &target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether this user may change the regular file `path` (its status `st`), as Windows lets one
// change a file: false, with errno, for a file that no one may write (no write permission bit:
// the read-only file of Windows, refused there to every user, so here to root as well) or
// that the system would not open for writing for this user (another's file, a read-only
// mount). A rename would replace such a file whenever its folder may be written.
bool MayChange(const std::string &path, const struct stat &st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        return false;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

std::string LastFileError() {
    return gLastError == 0 ? std::string() : SystemErrorText(static_cast<uint32_t>(gLastError));
}

bool ReadFileBytes(std::u16string_view path, std::string &bytes) {
    bytes.clear();
    std::string p;
    if (!NativePath(path, p)) {
        return Fail(ENOENT);
    }
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) {
        return Fail(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    if (static_cast<unsigned long long>(st.st_size) > bytes.max_size()) {
        bytes.shrink_to_fit();
        return Fail(ENOMEM);
    }
    return ReadOpenFileOrFail(fd.Get(), static_cast<std::size_t>(st.st_size), bytes);
}

bool ReadStandardInput(std::string &bytes) {
    bytes.clear();
    // A size of 0: everything is read in pieces until the end, whatever STDIN is.
    return ReadOpenFileOrFail(STDIN_FILENO, 0, bytes);
}

bool FileExists(std::u16string_view path) {
    std::string p;
    struct stat st {};
    return NativePath(path, p) && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(std::u16string_view path) {
    std::string p;
    struct stat st {};
    if (Faulted(FsStep::Delete) || !NativePath(path, p) || ::lstat(p.c_str(), &st) != 0 ||
        S_ISDIR(st.st_mode)) {
        return false;
    }
    // A file the user may not change stays, as Windows keeps a read-only one.
    if (S_ISREG(st.st_mode) && !MayChange(p, st)) {
        return false;
    }
    return ::unlink(p.c_str()) == 0;
}

bool WriteFileAtomicPieces(std::u16string_view path, const FilePieces &next) {
    std::string target;
    if (!NativePath(path, target)) {
        return Fail(ENOENT);
    }
    // A target the user may not change, or a folder, fails at once, as on Windows: before any
    // temporary file exists, and with the file as it was.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        return Fail(EISDIR);
    }
    if (exists && S_ISREG(old.st_mode) && !MayChange(target, old)) {
        return Fail(errno);
    }
    std::string temp;
    Fd fd(CreateTemp(target, temp));
    if (fd.Get() < 0) {
        return Fail(errno);
    }
    if (exists && S_ISREG(old.st_mode)) {
        ::fchmod(fd.Get(), old.st_mode & 07777); // the replacement keeps the file's permissions
    }
    bool ok = true;
    for (std::string_view part; ok && next(part);) {
        ok = WriteAll(fd.Get(), part);
    }
    ok = ok && !Faulted(FsStep::Flush) && ::fsync(fd.Get()) == 0;
    int error = errno;
    if (!fd.Close() && ok) {
        ok = false;
        error = errno; // a full disk may show only here, on a network or delayed file system
    }
    if (ok && (Faulted(FsStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error);
    }
    SyncFolderOf(target);
    return true;
}

char16_t PathSeparator() {
    return u'/';
}

} // namespace k207::platform

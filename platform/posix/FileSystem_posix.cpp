// File-system services on POSIX: UTF-16 names become UTF-8 paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace k207::platform {
namespace {

FsFaultHook gHook = nullptr;
void* gHookContext = nullptr;

bool Faulted(FsStep step) {
    return gHook != nullptr && gHook(step, gHookContext);
}

std::string NativePath(std::u16string_view path) {
    std::string out;
    EncodeUtf8Append(path, out);
    return out;
}

} // namespace

void SetFsFaultHook(FsFaultHook hook, void* context) {
    gHook = hook;
    gHookContext = context;
}

bool ReadFileBytes(std::u16string_view path, std::string& bytes) {
    bytes.clear();
    const std::string p = NativePath(path);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            bytes.resize(bytes.size() + 65536);
        }
        const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0) {
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    bytes.resize(got);
    ::close(fd);
    return true;
}

bool FileExists(std::u16string_view path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(std::u16string_view path) {
    if (Faulted(FsStep::Delete)) {
        return false;
    }
    const std::string p = NativePath(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    return ::unlink(p.c_str()) == 0;
}

bool WriteFileAtomic(std::u16string_view path, std::initializer_list<std::string_view> parts) {
    const std::string target = NativePath(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp =
            target + ".k207-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        if (Faulted(FsStep::Create)) {
            return false;
        }
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    for (std::string_view part : parts) {
        std::size_t done = 0;
        while (ok && done < part.size()) {
            if (Faulted(FsStep::Write)) {
                ok = false;
                break;
            }
            const ssize_t w = ::write(fd, part.data() + done, part.size() - done);
            if (w <= 0) {
                ok = false;
            } else {
                done += static_cast<std::size_t>(w);
            }
        }
    }
    if (ok && (Faulted(FsStep::Flush) || ::fsync(fd) != 0)) {
        ok = false;
    }
    if (::close(fd) != 0) {
        ok = false;
    }
    if (ok && (Faulted(FsStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0)) {
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

} // namespace k207::platform

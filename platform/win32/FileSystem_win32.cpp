// File-system services on Windows, through the wide Win32 APIs (names with Japanese
// characters and blanks work whatever the ANSI code page).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Portable.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"

namespace k207::platform {
namespace {

thread_local DWORD gLastError = ERROR_SUCCESS;

// A failed step behaves as the OS would: with an error code (a plain I/O error for the
// steps that have no likelier one).
bool Faulted(FsStep step) {
    if (!detail::FaultRequested(step)) {
        return false;
    }
    SetLastError(step == FsStep::Create ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
    return true;
}

// Records `error` as the reason of the failure being reported; returns false for the caller.
bool Fail(DWORD error) {
    gLastError = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
    return false;
}

// The wide path; false for an empty name or one with a NUL, which would name another file.
bool Wide(std::u16string_view path, std::wstring &out) {
    out.assign(path.begin(), path.end());
    return !path.empty() && path.find(u'\0') == std::u16string_view::npos;
}

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { Close(); }
    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kMaxIo = 1u << 30;

// Reads until `size` bytes are in or the file ends; false on an error.
bool ReadFully(HANDLE h, char *at, std::size_t size, std::size_t &got) {
    got = 0;
    while (got < size) {
        DWORD r = 0;
        const auto want = static_cast<DWORD>(std::min(size - got, kMaxIo));
        if (!ReadFile(h, at + got, want, &r, nullptr)) {
            return false;
        }
        if (r == 0) {
            break;
        }
        got += r;
    }
    return true;
}

bool ReadOpenFile(HANDLE h, std::size_t size, std::string &bytes) {
    bytes.resize(size); // exactly the size the file has; growth is read in small pieces
    std::size_t got = 0;
    if (!ReadFully(h, bytes.data(), size, got)) {
        return false;
    }
    bytes.resize(got);
    char chunk[65536];
    for (std::size_t more = sizeof chunk; got == size && more == sizeof chunk;) {
        if (!ReadFully(h, chunk, sizeof chunk, more)) {
            return false;
        }
        bytes.append(chunk, more);
    }
    return true;
}

bool WriteAll(HANDLE h, std::string_view part) {
    while (!part.empty()) {
        DWORD w = 0;
        const auto want = static_cast<DWORD>(std::min(part.size(), kMaxIo));
        if (Faulted(FsStep::Write) || !WriteFile(h, part.data(), want, &w, nullptr)) {
            return false;
        }
        if (w == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        part.remove_prefix(w);
    }
    return true;
}

// A new, uniquely named file beside `target` (CREATE_NEW: never an existing file).
HANDLE CreateTemp(const std::wstring &target, std::wstring &temp) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Faulted(FsStep::Create)) {
            return INVALID_HANDLE_VALUE;
        }
        temp = folder + L"~k207-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(counter.fetch_add(1)) + L".tmp";
        const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return h;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Virus scanners and the search indexer open a freshly written file for a moment; renaming
// over it then fails with a sharing violation or access denied that a few milliseconds later
// would not. Those two errors are waited out for about a second in all; any other fails at
// once. Returns the error of the last try.
constexpr DWORD kReplaceRetryMs[] = {10, 20, 40, 80, 120, 160, 200, 200, 200};

DWORD RenameOverTarget(const std::wstring &temp, const std::wstring &target) {
    for (std::size_t attempt = 0;; ++attempt) {
        if (Faulted(FsStep::Rename)) {
            return GetLastError();
        }
        if (MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ERROR_SUCCESS;
        }
        const DWORD error = GetLastError();
        const bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!passing || attempt == std::size(kReplaceRetryMs)) {
            return error;
        }
        Sleep(kReplaceRetryMs[attempt]);
    }
}

} // namespace

std::string LastFileError() {
    return gLastError == ERROR_SUCCESS ? std::string() : SystemErrorText(gLastError);
}

bool ReadFileBytes(std::u16string_view path, std::string &bytes) {
    bytes.clear();
    std::wstring p;
    if (!Wide(path, p)) {
        return Fail(ERROR_INVALID_NAME);
    }
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it gives false here.
    Handle h(CreateFileW(p.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!h.Valid() || !GetFileSizeEx(h.Get(), &size)) {
        return Fail(GetLastError());
    }
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    try {
        if (size.QuadPart >= 0 &&
            static_cast<unsigned long long>(size.QuadPart) <= bytes.max_size()) {
            if (ReadOpenFile(h.Get(), static_cast<std::size_t>(size.QuadPart), bytes)) {
                return true;
            }
            error = GetLastError();
        }
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    bytes.clear();
    bytes.shrink_to_fit();
    return Fail(error);
}

bool ReadStandardInput(std::string &bytes) {
    bytes.clear();
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || in == nullptr) {
        return Fail(in == nullptr ? ERROR_INVALID_HANDLE : GetLastError());
    }
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    try {
        char chunk[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(in, chunk, sizeof chunk, &got, nullptr)) {
                error = GetLastError();
                if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
                    return true; // the writing end closed the pipe: the end of the input
                }
                break;
            }
            if (got == 0) {
                return true;
            }
            bytes.append(chunk, got);
        }
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    bytes.clear();
    bytes.shrink_to_fit();
    return Fail(error);
}

bool FileExists(std::u16string_view path) {
    std::wstring p;
    if (!Wide(path, p)) {
        return false;
    }
    // The attributes can be read even while another program holds the file open.
    const DWORD a = GetFileAttributesW(p.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    if ((a & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return true;
    }
    // A link: follow it. Opening without access rights is not stopped by sharing modes.
    Handle h(CreateFileW(p.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return h.Valid() && GetFileInformationByHandle(h.Get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFile(std::u16string_view path) {
    std::wstring p;
    if (Faulted(FsStep::Delete) || !Wide(path, p)) {
        return false;
    }
    return DeleteFileW(p.c_str()) != 0;
}

bool WriteFileAtomicPieces(std::u16string_view path, const FilePieces &next) {
    std::wstring target;
    if (!Wide(path, target)) {
        return Fail(ERROR_INVALID_NAME);
    }
    // Windows refuses to replace a read-only file or a folder; say so before any temporary
    // file exists (where an emulation of Windows would replace it anyway), and without the
    // wait for a passing hold on the target, which would not help.
    const DWORD a = GetFileAttributesW(target.c_str());
    if (a != INVALID_FILE_ATTRIBUTES &&
        (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    std::wstring temp;
    Handle h(CreateTemp(target, temp));
    if (!h.Valid()) {
        return Fail(GetLastError());
    }
    bool ok = true;
    for (std::string_view part; ok && next(part);) {
        ok = WriteAll(h.Get(), part);
    }
    ok = ok && !Faulted(FsStep::Flush) && FlushFileBuffers(h.Get());
    DWORD error = GetLastError();
    if (!h.Close() && ok) {
        ok = false;
        error = GetLastError();
    }
    if (ok) {
        error = RenameOverTarget(temp, target);
        ok = error == ERROR_SUCCESS;
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
        return Fail(error);
    }
    return true;
}

char16_t PathSeparator() {
    return u'\\';
}

} // namespace k207::platform

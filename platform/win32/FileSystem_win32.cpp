// File-system services on Windows, through the wide Win32 APIs.
#include <windows.h>

#include <string>

#include "platform/FileSystem.h"

namespace k207::platform {
namespace {

FsFaultHook gHook = nullptr;
void* gHookContext = nullptr;

bool Faulted(FsStep step) {
    return gHook != nullptr && gHook(step, gHookContext);
}

std::wstring Wide(std::u16string_view path) {
    return std::wstring(path.begin(), path.end());
}

} // namespace

void SetFsFaultHook(FsFaultHook hook, void* context) {
    gHook = hook;
    gHookContext = context;
}

bool ReadFileBytes(std::u16string_view path, std::string& bytes) {
    bytes.clear();
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        CloseHandle(h);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD r = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
        if (!ReadFile(h, bytes.data() + got, want, &r, nullptr)) {
            CloseHandle(h);
            bytes.clear();
            return false;
        }
        if (r == 0) {
            break;
        }
        got += r;
    }
    bytes.resize(got);
    CloseHandle(h);
    return true;
}

bool FileExists(std::u16string_view path) {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFile(std::u16string_view path) {
    if (Faulted(FsStep::Delete)) {
        return false;
    }
    return DeleteFileW(Wide(path).c_str()) != 0;
}

bool WriteFileAtomic(std::u16string_view path, std::initializer_list<std::string_view> parts) {
    const std::wstring target = Wide(path);
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = target + L".k207-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(attempt) + L".tmp";
        if (Faulted(FsStep::Create)) {
            return false;
        }
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    for (std::string_view part : parts) {
        std::size_t done = 0;
        while (ok && done < part.size()) {
            DWORD w = 0;
            const DWORD want =
                static_cast<DWORD>(std::min<std::size_t>(part.size() - done, 1u << 30));
            if (Faulted(FsStep::Write) || !WriteFile(h, part.data() + done, want, &w, nullptr) ||
                w == 0) {
                ok = false;
            } else {
                done += w;
            }
        }
    }
    if (ok && (Faulted(FsStep::Flush) || !FlushFileBuffers(h))) {
        ok = false;
    }
    CloseHandle(h);
    if (ok && (Faulted(FsStep::Rename) ||
               !MoveFileExW(temp.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        ok = false;
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
    }
    return ok;
}

} // namespace k207::platform

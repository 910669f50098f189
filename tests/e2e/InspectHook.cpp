// k207_inspect_hook.dll: loaded into k207.exe by a message hook of k207_inspect.exe. On the
// inspector's message it writes one line per control, "id<TAB>face<TAB>height<TAB>charset",
// into shared memory and signals the inspector.
#include <windows.h>

#include <string>

#include "InspectHook.h"

namespace {

BOOL CALLBACK AddFont(HWND child, LPARAM param) {
    auto &out = *reinterpret_cast<std::wstring *>(param);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    if (font != nullptr && GetObjectW(font, sizeof(lf), &lf) != 0) {
        out += std::to_wstring(GetDlgCtrlID(child)) + L"\t" + lf.lfFaceName + L"\t" +
               std::to_wstring(lf.lfHeight) + L"\t" + std::to_wstring(lf.lfCharSet) + L"\n";
    }
    return TRUE;
}

void ReportFonts(HWND main) {
    std::wstring out;
    EnumChildWindows(main, AddFont, reinterpret_cast<LPARAM>(&out));
    HANDLE memory = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kHookMemory);
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, kHookDone);
    if (memory != nullptr && done != nullptr) {
        auto *view = static_cast<wchar_t *>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, 0));
        if (view != nullptr) {
            out.resize(std::min<std::size_t>(out.size(), kHookMemoryChars - 1));
            out.copy(view, out.size());
            view[out.size()] = L'\0';
            UnmapViewOfFile(view);
            SetEvent(done);
        }
    }
    if (memory != nullptr) {
        CloseHandle(memory);
    }
    if (done != nullptr) {
        CloseHandle(done);
    }
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    InspectGetMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg->message == RegisterWindowMessageW(kHookMessage)) {
            ReportFonts(msg->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// k207_inspect_hook.dll: loaded into k207.exe by a message hook of k207_inspect.exe. On the
// inspector's font message it writes one line per control,
// "id<TAB>face<TAB>height<TAB>charset<TAB>text width<TAB>ideal width", into shared memory: the
// text as the control draws it, measured in the control's own font, and for a button the width
// the button itself asks for (BCM_GETIDEALSIZE; 0 when it does not say). On its DPI message it
// sends the window WM_DPICHANGED. Then it signals the inspector.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "InspectHook.h"

namespace {

bool IsButton(HWND hwnd) {
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    return _wcsicmp(cls, L"Button") == 0;
}

// The width of the control's text in `font`, with "&" taken as the accelerator's mark where the
// control draws it so.
LONG TextWidth(HWND child, HFONT font) {
    wchar_t text[512] = {};
    const int n = GetWindowTextW(child, text, 512);
    if (n <= 0) {
        return 0;
    }
    const bool noPrefix = !IsButton(child) && (GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX) != 0;
    const HDC dc = GetDC(child);
    const HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text, n, &r, DT_CALCRECT | DT_SINGLELINE | (noPrefix ? DT_NOPREFIX : 0));
    SelectObject(dc, old);
    ReleaseDC(child, dc);
    return r.right - r.left;
}

BOOL CALLBACK AddFont(HWND child, LPARAM param) {
    auto &out = *reinterpret_cast<std::wstring *>(param);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    if (font != nullptr && GetObjectW(font, sizeof(lf), &lf) != 0) {
        SIZE ideal{};
        if (!IsButton(child) ||
            !SendMessageW(child, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) {
            ideal.cx = 0;
        }
        out += std::to_wstring(GetDlgCtrlID(child)) + L"\t" + lf.lfFaceName + L"\t" +
               std::to_wstring(lf.lfHeight) + L"\t" + std::to_wstring(lf.lfCharSet) + L"\t" +
               std::to_wstring(TextWidth(child, font)) + L"\t" + std::to_wstring(ideal.cx) + L"\n";
    }
    return TRUE;
}

void SignalDone() {
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, kHookDone);
    if (done != nullptr) {
        SetEvent(done);
        CloseHandle(done);
    }
}

void ReportFonts(HWND main) {
    std::wstring out;
    EnumChildWindows(main, AddFont, reinterpret_cast<LPARAM>(&out));
    HANDLE memory = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kHookMemory);
    if (memory != nullptr) {
        auto *view = static_cast<wchar_t *>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, 0));
        if (view != nullptr) {
            out.resize(std::min<std::size_t>(out.size(), kHookMemoryChars - 1));
            out.copy(view, out.size());
            view[out.size()] = L'\0';
            UnmapViewOfFile(view);
            SignalDone();
        }
        CloseHandle(memory);
    }
}

// As Windows does when the window is dragged onto a monitor of scale `dpi`: the suggested
// rectangle keeps the top-left corner and the frame, and scales the client area.
void ChangeDpi(HWND main, int dpi, int oldDpi) {
    RECT window;
    RECT client;
    GetWindowRect(main, &window);
    GetClientRect(main, &client);
    const int frameW = (window.right - window.left) - client.right;
    const int frameH = (window.bottom - window.top) - client.bottom;
    RECT suggested{window.left, window.top,
                   window.left + frameW + MulDiv(client.right, dpi, oldDpi),
                   window.top + frameH + MulDiv(client.bottom, dpi, oldDpi)};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    SignalDone();
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    InspectGetMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg->message == RegisterWindowMessageW(kHookMessage)) {
            ReportFonts(msg->hwnd);
        } else if (msg->message == RegisterWindowMessageW(kHookDpiMessage)) {
            ChangeDpi(msg->hwnd, static_cast<int>(msg->wParam), static_cast<int>(msg->lParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The display scale through the functions that a Windows version may lack, looked up once.
#include "Dpi.h"

#include <string>

namespace k207::win32 {
namespace {

// MDT_EFFECTIVE_DPI of shellscalingapi.h: the DPI that Windows scales the monitor's
// content to.
constexpr int kEffectiveDpi = 0;

using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);

// A null module gives a null pointer, just as a missing export does, so callers need only one test
// before they call. `Fn` must match the export's real signature, since the cast checks nothing.
template <typename Fn> Fn Lookup(HMODULE module, const char *name) {
    if (module == nullptr) {
        return nullptr;
    }
    // Through a plain function pointer type, which every function pointer converts to.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// shcore.dll (Windows 8.1 on), loaded from the system folder only, never from beside the exe.
HMODULE LoadShcore() {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // On success the count leaves out the terminating null; when the buffer is too small it is the
    // size needed, so a count of MAX_PATH or more means `folder` holds no usable path.
    if (n == 0 || n >= MAX_PATH) {
        return nullptr;
    }
    const std::wstring path = std::wstring(folder, n) + L"\\shcore.dll";
    return LoadLibraryW(path.c_str());
}

struct DpiFunctions {
    GetDpiForWindowFn getDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;
    GetDpiForMonitorFn getDpiForMonitor = nullptr;
};

// The lookup runs on the first call, and later calls get the same table. The shcore.dll handle is
// never freed, because the stored pointer is valid only while that library stays loaded.
const DpiFunctions &Functions() {
    static const DpiFunctions functions = [] {
        DpiFunctions f;
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        f.getDpiForWindow = Lookup<GetDpiForWindowFn>(user32, "GetDpiForWindow");
        f.adjustWindowRectExForDpi =
            Lookup<AdjustWindowRectExForDpiFn>(user32, "AdjustWindowRectExForDpi");
        f.getDpiForMonitor = Lookup<GetDpiForMonitorFn>(LoadShcore(), "GetDpiForMonitor");
        return f;
    }();
    return functions;
}

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // Without a screen DC, or with a useless answer from it, this gives 96, so callers never get 0
    // to scale by.
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

UINT MonitorDpi(HMONITOR monitor) {
    UINT x = 0;
    UINT y = 0;
    const auto getDpiForMonitor = Functions().getDpiForMonitor;
    if (monitor != nullptr && getDpiForMonitor != nullptr &&
        SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y > 0) {
        return y;
    }
    return SystemDpi();
}

} // namespace

// Each step falls through to the next: a missing function or a DPI of 0 leads to the monitor's
// DPI, and that in turn to the system's.
UINT WindowDpi(HWND hwnd) {
    if (const auto getDpiForWindow = Functions().getDpiForWindow) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi > 0) {
            return dpi;
        }
    }
    return MonitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// Takes a rectangle rather than a window, so that Place can learn the scale of the destination
// before it moves the window there.
UINT DpiAt(const RECT &rect) {
    return MonitorDpi(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

// Both calls pass FALSE for the menu, so a window with a menu bar would come out too short.
void AdjustForDpi(RECT &rect, DWORD style, DWORD exStyle, UINT dpi) {
    if (const auto adjust = Functions().adjustWindowRectExForDpi) {
        if (adjust(&rect, style, FALSE, exStyle, dpi)) {
            return;
        }
    }
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

} // namespace k207::win32

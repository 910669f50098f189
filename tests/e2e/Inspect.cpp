// k207_inspect.exe: reads k207's window from outside, as a screen reader would, and prints what
// the end-to-end tests compare: the layout as JSON, the window's place, a control's text,
// check state or screen centre. It also does to the window what a user or Windows would:
// minimise it, click a button, move it onto a monitor of another scale. Waits for the window
// to appear.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

#include "InspectHook.h"

namespace {

constexpr wchar_t kMainClass[] = L"k207Form1";
constexpr int kWaitMs = 20000;
constexpr int kPollMs = 100;
constexpr int kTextMax = 512;

// Appends the pieces in order (a chain of + on temporaries trips a false -Wrestrict in g++ 12).
template <typename... Pieces> void Append(std::string &out, const Pieces &...pieces) {
    (out.append(pieces), ...);
}

std::string Num(long long v) {
    return std::to_string(v);
}

std::string Utf8(const std::wstring &text) {
    if (text.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::string Json(const std::wstring &text) {
    std::string out = "\"";
    for (const char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::wstring WindowText(HWND hwnd) {
    wchar_t buffer[kTextMax] = {};
    const LRESULT n = SendMessageW(hwnd, WM_GETTEXT, kTextMax, reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[kTextMax] = {};
    const int n = GetClassNameW(hwnd, buffer, kTextMax);
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

// The kind of a control as its style says: the button type or the static alignment.
const char *KindOf(HWND hwnd, const std::wstring &cls) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
            return "autocheckbox";
        case BS_DEFPUSHBUTTON:
            return "defpushbutton";
        case BS_PUSHBUTTON:
            return "pushbutton";
        default:
            return "otherbutton";
        }
    }
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        return (style & SS_TYPEMASK) == SS_CENTER ? "center" : "left";
    }
    return "panel";
}

// Has the hook DLL handle `message` inside k207's process; true once it has signalled.
bool RunInK207(HWND main, const wchar_t *message, WPARAM wParam, LPARAM lParam) {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, n);
    dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"k207_inspect_hook.dll";
    HMODULE module = LoadLibraryW(dll.c_str());
    auto *proc = module != nullptr ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(
                                         GetProcAddress(module, "InspectGetMessage")))
                                   : nullptr;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, kHookDone);
    HHOOK hook = proc != nullptr ? SetWindowsHookExW(WH_GETMESSAGE, proc, module,
                                                     GetWindowThreadProcessId(main, nullptr))
                                 : nullptr;
    bool ran = false;
    if (hook != nullptr && done != nullptr) {
        PostMessageW(main, RegisterWindowMessageW(message), wParam, lParam);
        ran = WaitForSingleObject(done, kWaitMs) == WAIT_OBJECT_0;
    }
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    if (done != nullptr) {
        CloseHandle(done);
    }
    return ran;
}

// Fonts by control id, as the hook DLL reads them inside k207's process.
std::map<int, std::string> gFonts;
// The width of each control's text in its font, and the width a button asks for itself.
struct Measured {
    long text = 0;
    long ideal = 0;
};
std::map<int, Measured> gMeasured;

void CollectFonts(HWND main) {
    HANDLE memory = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       kHookMemoryChars * sizeof(wchar_t), kHookMemory);
    if (memory != nullptr) {
        if (RunInK207(main, kHookMessage, 0, 0)) {
            const auto *view =
                static_cast<const wchar_t *>(MapViewOfFile(memory, FILE_MAP_READ, 0, 0, 0));
            std::wstring text = view != nullptr ? view : L"";
            if (view != nullptr) {
                UnmapViewOfFile(view);
            }
            std::size_t pos = 0;
            for (std::size_t end; (end = text.find(L'\n', pos)) != std::wstring::npos;
                 pos = end + 1) {
                const std::wstring line = text.substr(pos, end - pos);
                const std::size_t t1 = line.find(L'\t');
                const std::size_t t2 = line.find(L'\t', t1 + 1);
                const std::size_t t3 = line.find(L'\t', t2 + 1);
                const std::size_t t4 = line.find(L'\t', t3 + 1);
                const std::size_t t5 = line.find(L'\t', t4 + 1);
                std::string font;
                Append(font, "[", Json(line.substr(t1 + 1, t2 - t1 - 1)), ", ",
                       Utf8(line.substr(t2 + 1, t3 - t2 - 1)), ", ",
                       Utf8(line.substr(t3 + 1, t4 - t3 - 1)), "]");
                const int id = _wtoi(line.c_str());
                gFonts[id] = font;
                gMeasured[id] = {_wtol(line.substr(t4 + 1, t5 - t4 - 1).c_str()),
                                 _wtol(line.substr(t5 + 1).c_str())};
            }
        }
        CloseHandle(memory);
    }
}

std::string FontOf(HWND hwnd) {
    const auto found = gFonts.find(GetDlgCtrlID(hwnd));
    return found != gFonts.end() ? found->second : "null";
}

struct Walk {
    HWND main;
    std::string out;
};

BOOL CALLBACK PrintChild(HWND child, LPARAM param) {
    auto &walk = *reinterpret_cast<Walk *>(param);
    const HWND parent = GetParent(child);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    const std::wstring cls = ClassOf(child);
    const int parentId = parent == walk.main ? 0 : GetDlgCtrlID(parent);
    Append(walk.out, "    {\"id\": ", Num(GetDlgCtrlID(child)), ", \"parent\": ", Num(parentId),
           ", \"kind\": \"", KindOf(child, cls), "\", \"text\": ", Json(WindowText(child)),
           ", \"rect\": [", Num(r.left), ", ", Num(r.top), ", ", Num(r.right - r.left), ", ",
           Num(r.bottom - r.top), "], \"font\": ", FontOf(child), "},\n");
    return TRUE;
}

std::string Layout(HWND main) {
    CollectFonts(main);
    RECT client;
    GetClientRect(main, &client);
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    auto flag = [&](LONG bit) { return (style & bit) != 0 ? "true" : "false"; };
    std::string out;
    Append(out, "{\n  \"title\": ", Json(WindowText(main)), ",\n  \"client\": [", Num(client.right),
           ", ", Num(client.bottom), "],\n  \"sysmenu\": ", flag(WS_SYSMENU),
           ", \"minimizebox\": ", flag(WS_MINIMIZEBOX), ", \"maximizebox\": ", flag(WS_MAXIMIZEBOX),
           ", \"sizing\": ", flag(WS_THICKFRAME), ",\n  \"controls\": [\n");
    Walk walk{main, {}};
    EnumChildWindows(main, PrintChild, reinterpret_cast<LPARAM>(&walk));
    if (!walk.out.empty()) {
        walk.out.erase(walk.out.size() - 2, 1); // the last comma
    }
    Append(out, walk.out, "  ],\n  \"tabOrder\": [");
    const HWND first = GetNextDlgTabItem(main, nullptr, FALSE);
    HWND item = first;
    for (int guard = 0; item != nullptr && guard < 32; ++guard) {
        Append(out, guard == 0 ? "" : ", ", Num(GetDlgCtrlID(item)));
        item = GetNextDlgTabItem(main, item, FALSE);
        if (item == first) {
            break;
        }
    }
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui);
    Append(out,
           "],\n  \"focus\": ", Num(gui.hwndFocus != nullptr ? GetDlgCtrlID(gui.hwndFocus) : 0),
           "\n}\n");
    return out;
}

HWND FindControl(HWND main, int id) {
    struct Find {
        int id;
        HWND found;
    } find{id, nullptr};
    EnumChildWindows(
        main,
        [](HWND child, LPARAM param) -> BOOL {
            auto &f = *reinterpret_cast<Find *>(param);
            if (GetDlgCtrlID(child) == f.id && f.found == nullptr) {
                f.found = child;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Whether every text fits its control, and every control the client area, at the DPI the
// window is laid out for (the system's, for this system-aware inspector): one line per text
// control, "id needed width right", then "client WIDTH", then "fits" or the faults. A check
// box needs its text and the box before it: 13 pixels and a gap of 3 at 96 DPI, as Windows
// draws it, and no less than the width the control itself asks for.
bool Fit(HWND main, std::string &out) {
    CollectFonts(main);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    RECT client;
    GetClientRect(main, &client);
    struct Walk {
        HWND main;
        int dpi;
        LONG clientRight;
        std::string lines;
        std::string faults;
    } walk{main, dpi, client.right, {}, {}};
    EnumChildWindows(
        main,
        [](HWND child, LPARAM param) -> BOOL {
            auto &w = *reinterpret_cast<Walk *>(param);
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, w.main, reinterpret_cast<POINT *>(&r), 2);
            const int id = GetDlgCtrlID(child);
            if (r.right > w.clientRight) {
                Append(w.faults, "control ", Num(id), " ends at ", Num(r.right),
                       ", past the client area\n");
            }
            const std::wstring cls = ClassOf(child);
            const std::string kind = KindOf(child, cls);
            const auto m = gMeasured.find(id);
            if ((kind != "left" && kind != "autocheckbox") || m == gMeasured.end()) {
                return TRUE;
            }
            long needed = m->second.text;
            if (kind == "autocheckbox") {
                needed = std::max(needed + MulDiv(16, w.dpi, 96), m->second.ideal);
            }
            const long width = r.right - r.left;
            Append(w.lines, Num(id), " ", Num(needed), " ", Num(width), " ", Num(r.right), "\n");
            if (needed > width) {
                Append(w.faults, "control ", Num(id), " needs ", Num(needed), " for its text, has ",
                       Num(width), "\n");
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    Append(out, walk.lines, "client ", Num(client.right), "\n",
           walk.faults.empty() ? "fits\n" : walk.faults);
    return walk.faults.empty();
}

// The lines a message box's text control breaks by itself, beyond the text's own line
// breaks: its text laid out as the box lays it out (the system's message font, broken at
// words within the control's width) against the same text with its own breaks only.
int WrappedLines(HWND text) {
    const std::wstring s = WindowText(text);
    if (s.empty()) {
        return 0;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return -1;
    }
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC dc = GetDC(text);
    const HGDIOBJ old = SelectObject(dc, font);
    RECT client{};
    GetClientRect(text, &client);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT broken{0, 0, client.right, 0};
    DrawTextW(dc, s.c_str(), -1, &broken, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    RECT own{0, 0, client.right, 0};
    DrawTextW(dc, s.c_str(), -1, &own, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    DeleteObject(font);
    const int line = tm.tmHeight > 0 ? tm.tmHeight : 1;
    return (broken.bottom - own.bottom + line / 2) / line;
}

// The message box that k207 shows over its window, waited for: its caption, the id of the
// button that Enter presses ("default"), the ids of its buttons, and its text.
bool Dialog(HWND main, std::string &out) {
    struct Find {
        HWND main;
        HWND found;
    } find{main, nullptr};
    for (int waited = 0; find.found == nullptr && waited < kWaitMs; waited += kPollMs) {
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                auto &f = *reinterpret_cast<Find *>(param);
                if (GetWindow(hwnd, GW_OWNER) == f.main && ClassOf(hwnd) == L"#32770" &&
                    IsWindowVisible(hwnd)) {
                    f.found = hwnd;
                }
                return f.found == nullptr;
            },
            reinterpret_cast<LPARAM>(&find));
        if (find.found == nullptr) {
            Sleep(kPollMs);
        }
    }
    if (find.found == nullptr) {
        return false;
    }
    // Enter presses the push button that has the focus, else the dialog's default one.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    GetGUIThreadInfo(GetWindowThreadProcessId(find.found, nullptr), &gui);
    const LRESULT defId = SendMessageW(find.found, DM_GETDEFID, 0, 0);
    int enter = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : 0;
    if (gui.hwndFocus != nullptr && GetParent(gui.hwndFocus) == find.found &&
        _wcsicmp(ClassOf(gui.hwndFocus).c_str(), L"Button") == 0) {
        const LONG type = GetWindowLongW(gui.hwndFocus, GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            enter = GetDlgCtrlID(gui.hwndFocus);
        }
    }
    std::string buttons;
    std::string text;
    int wrapped = 0;
    for (HWND child = GetWindow(find.found, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0) {
            Append(buttons, buttons.empty() ? "" : " ", Num(GetDlgCtrlID(child)));
        } else if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0) {
            text += Utf8(WindowText(child)); // the icon's static has no text
            wrapped += WrappedLines(child);
        }
    }
    Append(out, "caption ", Utf8(WindowText(find.found)), "\ndefault ", Num(enter), "\nbuttons ",
           buttons, "\nwrapped ", Num(wrapped), "\n", text, "\n");
    return true;
}

// Holds `path` open without sharing for `seconds`, as a program that keeps the file would;
// prints "held" once it holds it.
int Hold(const wchar_t *path, int seconds) {
    const HANDLE h =
        CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::fputs("k207_inspect: cannot open the file\n", stderr);
        return 1;
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseHandle(h);
    return 0;
}

int Usage() {
    std::fputs(
        "usage: k207_inspect layout | fit | dialog | place | minimise | text ID | check ID |\n"
        "                    center ID | click ID | dpichange NEW_DPI OLD_DPI |\n"
        "                    hold PATH SECONDS\n",
        stderr);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    // Coordinates as the screen has them, not scaled down for a program that knows no DPI.
    SetProcessDPIAware();
    if (argc < 2) {
        return Usage();
    }
    const std::wstring command = argv[1];
    if (command == L"hold") {
        return argc >= 4 ? Hold(argv[2], _wtoi(argv[3])) : Usage();
    }
    HWND main = nullptr;
    for (int waited = 0; main == nullptr && waited < kWaitMs; waited += kPollMs) {
        main = FindWindowW(kMainClass, nullptr);
        if (main == nullptr || !IsWindowVisible(main)) {
            main = nullptr;
            Sleep(kPollMs);
        }
    }
    if (main == nullptr) {
        std::fputs("k207_inspect: no k207 window\n", stderr);
        return 1;
    }
    std::string out;
    if (command == L"layout") {
        out = Layout(main);
    } else if (command == L"fit") {
        const bool fits = Fit(main, out);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return fits ? 0 : 3;
    } else if (command == L"dialog") {
        if (!Dialog(main, out)) {
            std::fputs("k207_inspect: no message box\n", stderr);
            return 1;
        }
    } else if (command == L"place" || command == L"minimise") {
        if (command == L"minimise") {
            ShowWindow(main, SW_MINIMIZE);
            if (!IsIconic(main)) {
                std::fputs("k207_inspect: the window did not minimise\n", stderr);
                return 1;
            }
        }
        RECT r;
        GetWindowRect(main, &r);
        Append(out, Num(r.left), " ", Num(r.top), "\n");
    } else if (command == L"dpichange" && argc >= 4) {
        if (!RunInK207(main, kHookDpiMessage, static_cast<WPARAM>(_wtoi(argv[2])),
                       static_cast<LPARAM>(_wtoi(argv[3])))) {
            std::fputs("k207_inspect: the hook did not run\n", stderr);
            return 1;
        }
        Append(out, "done\n");
    } else if (argc >= 3) {
        const HWND control = FindControl(main, _wtoi(argv[2]));
        if (control == nullptr) {
            return Usage();
        }
        RECT r;
        GetWindowRect(control, &r);
        if (command == L"text") {
            Append(out, Utf8(WindowText(control)), "\n");
        } else if (command == L"check") {
            Append(out, Num(SendMessageW(control, BM_GETCHECK, 0, 0)), "\n");
        } else if (command == L"center") {
            Append(out, Num((r.left + r.right) / 2), " ", Num((r.top + r.bottom) / 2), "\n");
        } else if (command == L"click") {
            // What the dialog manager does for a button's Alt accelerator; works while the
            // window is minimised, where no mouse can reach the button.
            PostMessageW(control, BM_CLICK, 0, 0);
            Append(out, "clicked\n");
        } else {
            return Usage();
        }
    } else {
        return Usage();
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

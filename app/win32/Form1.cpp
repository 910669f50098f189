// Form1: the window's message handling, its controls and the calls into the tool session.
#include "Form1.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "Dpi.h"
#include "Layout.h"
#include "platform/Process.h"

namespace k207::win32 {
namespace {

constexpr int kTitleMax = 128;

const wchar_t *Wide(const char16_t *text) {
    return reinterpret_cast<const wchar_t *>(text);
}

const wchar_t *Wide(const Text &text) {
    return Wide(text.c_str());
}

// A panel draws its raised bevel, one pixel at 96 DPI, and hands its controls' notifications
// to the main window, which owns the handlers and the background brush. The window keeps the
// DPI it lays the panel out for in the panel's user data.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const auto dpi = static_cast<UINT>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        RECT edge;
        GetClientRect(hwnd, &edge);
        for (int i = Scale(kBevel, dpi != 0 ? dpi : kBaseDpi); i > 0; --i) {
            DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT | BF_ADJUST); // one pixel inwards
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

std::wstring LoadText(HINSTANCE instance, UINT id) {
    wchar_t buffer[kTitleMax];
    const int n = LoadStringW(instance, id, buffer, kTitleMax);
    return std::wstring(buffer, n > 0 ? n : 0);
}

bool RegisterWindowClass(HINSTANCE instance, const wchar_t *name, WNDPROC proc, HBRUSH background,
                         bool withIcon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    if (withIcon) {
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    }
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

} // namespace

TForm1::TForm1(HINSTANCE instance) : instance_(instance), session_(platform::ExecutablePath()) {}

TForm1::~TForm1() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
    UnregisterClassW(kMainClass, instance_);
    UnregisterClassW(kPanelClass, instance_);
}

// Records the system call that failed, with its error, for the message the user gets.
bool TForm1::Failed(const wchar_t *step) {
    if (failedStep_ == nullptr) {
        failedStep_ = step;
        failedError_ = GetLastError();
    }
    return false;
}

bool TForm1::Create(int showCommand) {
    title_ = LoadText(instance_, IDS_APP_TITLE);
    background_ = Brush(CreateSolidBrush(kBackColor));
    if (!background_) {
        return Failed(L"CreateSolidBrush");
    }
    if (!RegisterWindowClass(instance_, kPanelClass, PanelProc, background_.Get(), false)) {
        return Failed(L"RegisterClassExW (k207Panel)");
    }
    if (!RegisterWindowClass(instance_, kMainClass, WndProc, background_.Get(), true)) {
        return Failed(L"RegisterClassExW (k207Form1)");
    }

    // Created hidden: the show sequence places it, at the scale of the monitor it lands on.
    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, kMainStyle, FALSE, kMainExStyle);
    if (CreateWindowExW(kMainExStyle, kMainClass, title_.c_str(), kMainStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                        nullptr, instance_, this) == nullptr) {
        return Failed(L"CreateWindowExW (k207Form1)"); // a control's own step comes first
    }
    FormShow();
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    return true;
}

LRESULT CALLBACK TForm1::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message passes its pointer so
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
        auto *self = static_cast<TForm1 *>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the window's data holds this object's pointer
    auto *self = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT TForm1::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return OnCreateControls() ? 0 : -1; // -1: CreateWindowExW fails
    case WM_DPICHANGED:
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message passes its pointer so
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message passes its handle so
        return OnCtlColor(reinterpret_cast<HDC>(wParam));
    case DM_GETDEFID:
        return MAKELRESULT(DefaultButtonId(), DC_HASDEFID);
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return DefWindowProcW(hwnd_, msg, wParam, lParam);
    }
}

bool TForm1::OnCreateControls() {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlEntry &c = kControls[i];
        const HWND parent = c.parent == 0 ? hwnd_ : Control(c.parent);
        // NOLINTBEGIN(performance-no-int-to-ptr): a child window's id travels in the menu handle
        controls_[i] = CreateWindowExW(c.exStyle, c.cls, Wide(c.text), c.style, c.x, c.y, c.w, c.h,
                                       parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                       instance_, nullptr);
        // NOLINTEND(performance-no-int-to-ptr)
        if (controls_[i] == nullptr) {
            return Failed(c.parent == 0 ? L"CreateWindowExW (k207Panel)"
                                        : L"CreateWindowExW (a control)");
        }
    }
    ApplyDpi(WindowDpi(hwnd_));
    return true;
}

// The window was moved onto a monitor of another scale. Windows suggests the rectangle that
// keeps it where the user put it, at the new size.
void TForm1::OnDpiChanged(UINT dpi, const RECT &suggested) {
    if (dpi == dpi_) {
        return; // Place() has laid it out for this monitor already
    }
    ApplyDpi(dpi);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientWidth(); // the texts need not scale as the table does
}

// Widens or narrows the window, where it stands, to the client width the layout needs.
void TForm1::FitClientWidth() {
    RECT client{};
    RECT outer{};
    if (!GetClientRect(hwnd_, &client) || client.right == clientWidth_ ||
        !GetWindowRect(hwnd_, &outer)) {
        return;
    }
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left + clientWidth_ - client.right,
                 outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width of every control at `dpi`: the table's, scaled, except where a text in `font`
// needs more (then clientWidth_ grows with it, keeping the table's right margin, and the
// panels and the status line grow with the client area).
std::array<int, kControls.size()> TForm1::FitWidths(HFONT font, UINT dpi) {
    std::array<int, kControls.size()> widths{};
    const int tableClient = Scale(kClientWidth, dpi);
    int client = tableClient;
    const HDC dc = GetDC(hwnd_);
    const HGDIOBJ old = dc != nullptr ? SelectObject(dc, font) : nullptr;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlEntry &c = kControls[i];
        widths[i] = Scale(c.w, dpi);
        SIZE text{};
        // The status line grows with the client area, which grows for the widest text it
        // may show while the window is open (a start-up warning, a note on what OK leaves
        // out); the pass's own texts are short and come later.
        if (c.id == IDC_LABELM) {
            for (const Text &status : statusLines_) {
                if (dc != nullptr &&
                    GetTextExtentPoint32W(dc, Wide(status), static_cast<int>(status.size()),
                                          &text)) {
                    client =
                        std::max(client, static_cast<int>(text.cx) + 2 * Scale(kRightMargin, dpi));
                }
            }
            continue;
        }
        if (c.grow != Grow::ToText || dc == nullptr ||
            !GetTextExtentPoint32W(dc, Wide(c.text),
                                   static_cast<int>(std::char_traits<char16_t>::length(c.text)),
                                   &text)) {
            continue;
        }
        const bool checkBox = _wcsicmp(c.cls, L"BUTTON") == 0; // no push button grows
        const int needed = static_cast<int>(text.cx) + (checkBox ? Scale(kCheckBoxGlyph, dpi) : 0);
        widths[i] = std::max(widths[i], needed);
        client = std::max(client, Scale(c.x, dpi) + widths[i] + Scale(kRightMargin, dpi));
    }
    if (dc != nullptr) {
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
    }
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].grow == Grow::WithClient) {
            widths[i] += client - tableClient;
        }
    }
    clientWidth_ = client;
    return widths;
}

// Lays every control out from the table at `dpi`, with a font of the same face scaled to it.
void TForm1::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    Font font(CreateFontW(Scale(kFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, kFontFace));
    const std::array<int, kControls.size()> widths = FitWidths(font.Get(), dpi);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlEntry &c = kControls[i];
        if (c.parent == 0) { // a panel: its bevel is drawn at this scale
            SetWindowLongPtrW(controls_[i], GWLP_USERDATA, static_cast<LONG_PTR>(dpi));
        }
        SetWindowPos(controls_[i], nullptr, Scale(c.x, dpi), Scale(c.y, dpi), widths[i],
                     Scale(c.h, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    }
    font_ = std::move(font); // the old font only now, when no control uses it any more
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// The window's outer rectangle with its top-left corner at `left`, `top`, at the DPI it is
// laid out for.
RECT TForm1::OuterRect(int left, int top) const {
    RECT outer{0, 0, clientWidth_, Scale(kClientHeight, dpi_)};
    AdjustForDpi(outer, kMainStyle, kMainExStyle, dpi_);
    OffsetRect(&outer, left - outer.left, top - outer.top);
    return outer;
}

// Puts the window where the settings say, laid out for the monitor there. A saved place on
// no monitor at all (one since unplugged, a laptop off its docking station) would open the
// window where nobody can see it: then it opens at the default place. Any place that shows
// some of the window on some monitor, negative coordinates included, stays exactly as saved.
void TForm1::Place(const WindowSettings &settings) {
    RECT outer = OuterRect(settings.left, settings.top);
    if (MonitorFromRect(&outer, MONITOR_DEFAULTTONULL) == nullptr) {
        const WindowSettings defaults;
        outer = OuterRect(defaults.left, defaults.top);
    }
    const UINT dpi = DpiAt(outer);
    if (dpi != dpi_) {
        ApplyDpi(dpi);
        outer = OuterRect(outer.left, outer.top);
    }
    SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's top-left corner as the user placed it. Minimised, the window stands at
// -32000, -32000, and OK still works from the keyboard (Alt+Y); saving that place would hide
// the window at every later start, so the restored place is saved instead.
POINT TForm1::RestoredTopLeft() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
        // Given relative to the monitor's work area, which a task bar on the left or at the
        // top moves away from the screen's origin.
        r = placement.rcNormalPosition;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
            OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left,
                       monitor.rcWork.top - monitor.rcMonitor.top);
        }
    }
    return {r.left, r.top};
}

PassOptions TForm1::CheckedOptions() const {
    PassOptions options;
    for (std::size_t i = 0; i < kPassOptions.size(); ++i) {
        options.*kPassOptions[i].member =
            SendMessageW(Control(OptionCheckBoxId(i)), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    return options;
}

void TForm1::OnCommand(int id, int code) {
    const bool checkBox = id >= OptionCheckBoxId(0) && id < OptionCheckBoxId(kPassOptions.size());
    if (checkBox && code == BN_CLICKED) {
        SetStatus(session_.StatusLine(CheckedOptions())); // what OK will now do
        return;
    }
    const bool button = id == IDC_BUTTON1 || id == IDC_BUTTON2;
    if (button && code == BN_CLICKED) {
        if (id == IDC_BUTTON1) {
            Button1Click();
        } else {
            Button2Click();
        }
    } else if (button && (code == BN_SETFOCUS || code == BN_KILLFOCUS)) {
        UpdateDefaultButton();
    }
}

LRESULT TForm1::OnCtlColor(HDC dc) {
    SetBkColor(dc, kBackColor);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(background_.Get());
}

// Keeps the focus on a control across deactivation, as a dialog does.
void TForm1::OnActivate(bool active) {
    if (!active) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) {
            lastFocus_ = focus;
        }
        return;
    }
    SetFocus(lastFocus_ != nullptr ? lastFocus_ : Control(IDC_CHECKBOX1));
}

// The Esc key that stopped the write-back is still down, and its key messages wait in the
// queue (none were dispatched during the pass): either would close the message that says what
// happened before anyone could read it (the key's repeat closes it at once). So wait for the
// key to come up, however long it is held: the work is done and the window has nothing else
// to do meanwhile. Then drop the key messages typed or repeated in the meantime.
void TForm1::AwaitEscapeReleased() {
    constexpr DWORD kPollMs = 20;
    while ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0) {
        Sleep(kPollMs);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

void TForm1::OnClose() {
    const CloseOutcome outcome = FormClose();
    if (!outcome.failure.empty()) {
        // Without a word the user would take the closed window for corrected texts.
        MessageBoxW(hwnd_, Wide(outcome.failure), title_.c_str(), MB_OK | MB_ICONERROR);
    } else if (outcome.stopped) {
        // The same: the window would close as if the texts had been corrected.
        AwaitEscapeReleased();
        MessageBoxW(hwnd_, Wide(Text(kStoppedMessage)), title_.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    // The host waits for this process to end before it carries out JWC_TEMP.TXT. By now
    // everything the tool writes is written, flushed and closed, and the model is freed;
    // destroying the window and its controls one by one, and the libraries' detach
    // notifications, would only keep the host waiting (tens of milliseconds under some
    // window systems). So the process ends here, and the system takes the window with it.
    TerminateProcess(GetCurrentProcess(), !outcome.failure.empty() ? kExitWriteFailed
                                          : outcome.stopped        ? kExitStopped
                                                                   : kExitOk);
}

void TForm1::OnDestroy() {
    PostQuitMessage(0);
}

void TForm1::FormShow() {
    session_.Show();
    statusLines_ = session_.StatusLines();
    ApplyDpi(dpi_); // the client area may grow for a long status line
    const WindowSettings &settings = session_.Settings();
    Place(settings);
    for (std::size_t i = 0; i < kPassOptions.size(); ++i) {
        SendMessageW(Control(OptionCheckBoxId(i)), BM_SETCHECK,
                     settings.options.*kPassOptions[i].member ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SetStatus(session_.StatusLine(settings.options));
    OKflag = false;
}

CloseOutcome TForm1::FormClose() {
    if (closed_) {
        return {};
    }
    closed_ = true;
    const PassOptions options = CheckedOptions();
    const POINT topLeft = RestoredTopLeft();
    return session_.Close(OKflag, {topLeft.x, topLeft.y, options},
                          [this](TextView text) { SetStatus(text); });
}

// The host deletes the whole selection before it draws our copy, and neither block
// references nor the characters the file garbled come back as they were: one Enter must not
// lose them, so OK asks first, each question in turn, with "No" as the default.
void TForm1::Button1Click() {
    for (const Text &question : session_.OkQuestions()) {
        if (MessageBoxW(hwnd_, Wide(question), title_.c_str(),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
            return; // back to the window as it was
        }
    }
    OKflag = true;
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TForm1::Button2Click() {
    OKflag = false;
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

HWND TForm1::Control(int id) const {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].id == id) {
            return controls_[i];
        }
    }
    return nullptr;
}

// No messages are dispatched while the pass runs, so the label is painted here and now.
void TForm1::SetStatus(TextView text) {
    const HWND label = Control(IDC_LABELM);
    SetWindowTextW(label, Wide(Text(text)));
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Enter presses the push button that has the focus, and OK when the focus is elsewhere.
int TForm1::DefaultButtonId() const {
    return GetFocus() == Control(IDC_BUTTON2) ? IDC_BUTTON2 : IDC_BUTTON1;
}

// Draws the button that Enter would press as the default one. The dialog manager strips the
// default style from every button when Tab moves the focus, so this runs after it, too.
void TForm1::UpdateDefaultButton() {
    const int defaultId = DefaultButtonId();
    for (const int id : {IDC_BUTTON1, IDC_BUTTON2}) {
        const HWND button = Control(id);
        const LONG type = id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) != type) {
            SendMessageW(button, BM_SETSTYLE, type, TRUE);
        }
    }
}

} // namespace k207::win32

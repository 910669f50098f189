// The tool's one window, Form1: shows the usage notes and the options, and hands the show and
// close sequences to the portable tool session. It reads its controls, calls the session and
// paints; the settings file, the exchange file and the pass all live in the session.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "GdiHandles.h"
#include "Layout.h"
#include "app/Session.h"

namespace k207::win32 {

// The exit status of k207.exe. The host runs whatever JWC_TEMP.TXT holds afterwards either
// way; the status tells a caller or a test that something went wrong.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoWindow = 1;    // the window could not be created
inline constexpr int kExitWriteFailed = 2; // OK, but the command file could not be written
inline constexpr int kExitStopped = 3;     // OK, but a held Esc key stopped the write-back

class TForm1 {
  public:
    // Cannot fail; the window comes from Create.
    explicit TForm1(HINSTANCE instance);
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // Registers the window classes, creates the window and its controls, runs the show
    // sequence and shows the window. False when the window could not be created: FailedStep
    // then names the system call that failed and FailedError gives its error code.
    bool Create(int showCommand);
    const wchar_t *FailedStep() const { return failedStep_; }
    DWORD FailedError() const { return failedError_; }
    const std::wstring &Title() const { return title_; }
    HWND Handle() const { return hwnd_; }
    // Called after the dialog manager has handled a message (Tab may have moved the focus).
    void UpdateDefaultButton();

    bool OKflag = false; // true only after OK
    const Text &DatFile() const { return session_.DatFile; }
    TJGdata *JG() { return session_.Model(); }

  private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool OnCreateControls();
    void OnDpiChanged(UINT dpi, const RECT &suggested);
    void OnCommand(int id, int code);
    LRESULT OnCtlColor(HDC dc);
    void OnActivate(bool active);
    void OnClose();
    void AwaitEscapeReleased();
    void OnDestroy();

    void FormShow();
    CloseOutcome FormClose();
    void Button1Click();
    void Button2Click();

    void ApplyDpi(UINT dpi);
    std::array<int, kControls.size()> FitWidths(HFONT font, UINT dpi);
    void FitClientWidth();
    bool Failed(const wchar_t *step);
    RECT OuterRect(int left, int top) const;
    void Place(const WindowSettings &settings);
    POINT RestoredTopLeft() const;
    PassOptions CheckedOptions() const; // as the check boxes stand now

    HWND Control(int id) const;
    void SetStatus(TextView text);
    int DefaultButtonId() const;

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    std::array<HWND, kControls.size()> controls_{};
    HWND lastFocus_ = nullptr;
    bool closed_ = false;
    UINT dpi_ = 0;                  // the DPI the controls and the font are laid out for
    int clientWidth_ = 0;           // the client area's width at dpi_, grown where a text needs it
    std::vector<Text> statusLines_; // what the status line may show, each to be held whole
    std::wstring title_;
    const wchar_t *failedStep_ = nullptr;
    DWORD failedError_ = 0;
    Font font_;
    Brush background_;
    ToolSession session_;
};

} // namespace k207::win32

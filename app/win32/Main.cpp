// k207.exe: starts the tool's window and runs its message loop until the window closes.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "Form1.h"

namespace {

// The system's one-line message for `error`, or empty when it has none.
std::wstring SystemMessage(DWORD error) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", text != nullptr ? n : 0);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' ||
            message.back() == L'.' || message.back() == L'。')) {
        message.pop_back();
    }
    return message;
}

// One line on standard error, where there is one (a log that started us keeps it).
void LogLine(const std::wstring &line) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::wstring text = line + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return;
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The window could not be created: the user learns which step failed and why. JWC_TEMP.TXT
// has not been touched, so the host finds it as it wrote it.
void ReportNoWindow(const k207::win32::TForm1 &form) {
    const DWORD error = form.FailedError();
    const std::wstring step = form.FailedStep() != nullptr ? form.FailedStep() : L"?";
    std::wstring reason = SystemMessage(error);
    LogLine(L"k207: " + step + L" failed: error " + std::to_wstring(error) +
            (reason.empty() ? L"" : L": " + reason));
    if (reason.empty()) {
        reason = L"-";
    }
    const k207::Text message = k207::WindowFailureMessage(
        k207::TextView(reinterpret_cast<const char16_t *>(step.data()), step.size()),
        k207::TextView(reinterpret_cast<const char16_t *>(reason.data()), reason.size()), error);
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(message.c_str()), form.Title().c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    k207::win32::TForm1 form(instance);
    if (!form.Create(showCommand)) {
        ReportNoWindow(form);
        return k207::win32::kExitNoWindow;
    }
    MSG msg{};
    // The dialog manager gives the window Tab, Enter, Esc and the Alt accelerators.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(form.Handle(), &msg)) {
            form.UpdateDefaultButton();
        } else {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

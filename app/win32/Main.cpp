// k207.exe: starts the tool's window and runs its message loop until the window closes.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "Form1.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"

namespace {

// One line of UTF-8 on standard error, where there is one (a log that started us keeps it).
void LogLine(const std::string &line) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

// The window could not be created: the user learns which step failed and why. JWC_TEMP.TXT
// has not been touched, so the host finds it as it wrote it.
void ReportNoWindow(const k207::win32::TForm1 &form) {
    const DWORD error = form.FailedError();
    const k207::Text step = form.FailedStep() != nullptr
                                ? k207::Text(reinterpret_cast<const char16_t *>(form.FailedStep()))
                                : k207::Text(u"?");
    const std::string reason = k207::platform::SystemErrorText(error);
    std::string line = "k207: ";
    k207::platform::EncodeUtf8Append(step, line);
    LogLine(line + " failed: error " + std::to_string(error) + ": " + reason + "\n");
    k207::Text reasonText;
    k207::platform::DecodeAppend(reason, k207::platform::TextEncoding::Utf8, reasonText);
    const k207::Text message = k207::WindowFailureMessage(step, reasonText, error);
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

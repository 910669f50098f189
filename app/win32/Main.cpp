// k207.exe: starts the tool's window and runs its message loop until the window closes.
#include <windows.h>

#include <commctrl.h>

#include "Form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    k207::win32::TForm1 form(instance);
    if (!form.Create(showCommand)) {
        return 1;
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

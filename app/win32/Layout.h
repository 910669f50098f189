// The window's fixed layout: client size, colours, font and every control, in pixels at
// 96 DPI. The window scales all of it to the DPI of the monitor it is on (Scale in Dpi.h).
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "app/Options.h"
#include "resource.h"

namespace k207::win32 {

inline constexpr wchar_t kMainClass[] = L"k207Form1";
inline constexpr wchar_t kPanelClass[] = L"k207Panel";

inline constexpr int kClientWidth = 404;
inline constexpr int kClientHeight = 267;
inline constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
inline constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT;

inline constexpr COLORREF kBackColor = RGB(192, 220, 192);
inline constexpr wchar_t kFontFace[] = L"Tahoma";
inline constexpr int kFontHeight = -13; // character height of 13 pixels
inline constexpr int kBevel = 1;        // width of a panel's raised edge

// How a control's width follows what the system draws. The table's widths fit the text in
// the proportional fonts of Japanese Windows; a system that falls back to a wider font (a
// monospaced one, under other window systems) would cut the text off.
enum class Grow {
    Fixed,      // the table's width at every DPI (the buttons)
    ToText,     // at least as wide as its text in its font at the window's DPI
    WithClient, // as much wider as the client area grows (the panels and the status line)
};

struct ControlEntry {
    int id;             // control id (resource.h)
    int parent;         // id of the panel that holds it; 0 for the main window
    const wchar_t *cls; // window class
    const char16_t *text;
    int x, y, w, h; // position inside the parent's client area, and size
    DWORD style;
    DWORD exStyle;
    Grow grow;
};

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kLabel = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
// Panels hold their controls as a dialog would, so Tab and the accelerators reach inside.
inline constexpr DWORD kPanelEx = WS_EX_CONTROLPARENT;

// The options' check boxes have the ids from IDC_CHECKBOX1 on, in the order of kPassOptions.
constexpr int OptionCheckBoxId(std::size_t index) {
    return IDC_CHECKBOX1 + static_cast<int>(index);
}
static_assert(kPassOptions.size() == 1, "the table below holds one check box");

// Creation order is the z-order and therefore the focus order: CheckBox1, Button1, Button2.
inline constexpr std::array<ControlEntry, 15> kControls{{
    {IDC_PANEL1, 0, kPanelClass, u"", 0, 0, 404, 226, kChild, kPanelEx, Grow::WithClient},
    {IDC_CHECKBOX1, IDC_PANEL1, L"BUTTON", kPassOptions[0].checkBoxText, 8, 8, 385, 17,
     kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, Grow::ToText},
    {IDC_LABEL1, IDC_PANEL1, L"STATIC",
     u"◆この外部変形アプリケーションは、選択した任意サイズの文字の", 8, 40, 378, 16, kLabel, 0,
     Grow::ToText},
    {IDC_LABEL2, IDC_PANEL1, L"STATIC", u"文字間隔をゼロにするものです。", 24, 56, 188, 16, kLabel,
     0, Grow::ToText},
    {IDC_LABEL3, IDC_PANEL1, L"STATIC", u"◆文字種１～10については、設定→基本設定　[文字]タブでの",
     8, 80, 370, 16, kLabel, 0, Grow::ToText},
    {IDC_LABEL4, IDC_PANEL1, L"STATIC", u"各間隔の値をゼロ等にする事で対応して下さい。", 24, 96,
     284, 16, kLabel, 0, Grow::ToText},
    {IDC_LABEL5, IDC_PANEL1, L"STATIC", u"◆本ソフトは、SFC/P21保存時に文字間隔エラーが出る場合等に",
     8, 120, 379, 16, kLabel, 0, Grow::ToText},
    {IDC_LABEL6, IDC_PANEL1, L"STATIC", u"利用して頂ければと思います。", 24, 136, 176, 16, kLabel,
     0, Grow::ToText},
    {IDC_LABEL7, IDC_PANEL1, L"STATIC", u"◆ブロック図形内のものは処理出来ませんので御注意下さい。",
     8, 160, 361, 16, kLabel, 0, Grow::ToText},
    {IDC_LABEL8, IDC_PANEL1, L"STATIC",
     u"ブロック編集内で行う場合には、本ソフトを CADインストールした", 24, 176, 369, 16, kLabel, 0,
     Grow::ToText},
    {IDC_LABEL9, IDC_PANEL1, L"STATIC", u"フォルダに配置して実行を行って下さい。", 24, 192, 232, 16,
     kLabel, 0, Grow::ToText},
    {IDC_LABELM, IDC_PANEL1, L"STATIC", u"", 1, 209, 402, 16, kChild | SS_CENTER | SS_NOPREFIX, 0,
     Grow::WithClient},
    {IDC_PANEL2, 0, kPanelClass, u"", 0, 226, 404, 41, kChild, kPanelEx, Grow::WithClient},
    {IDC_BUTTON1, IDC_PANEL2, L"BUTTON", u"ＯＫ (&Y)", 4, 4, 85, 35,
     kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_NOTIFY, 0, Grow::Fixed},
    {IDC_BUTTON2, IDC_PANEL2, L"BUTTON", u"キャンセル (&N)", 100, 4, 130, 35,
     kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0, Grow::Fixed},
}};

// The room a check box draws before its text: the box and the gap after it, with the focus
// rectangle's pixel, at 96 DPI.
inline constexpr int kCheckBoxGlyph = 20;

// The table's right margin: what it leaves between the widest text control's right edge and
// the client area's. A control grown past it widens the client area.
constexpr int TableRightMargin() {
    int right = 0;
    for (const ControlEntry &c : kControls) {
        if (c.grow == Grow::ToText && c.x + c.w > right) {
            right = c.x + c.w;
        }
    }
    return kClientWidth - right;
}
inline constexpr int kRightMargin = TableRightMargin();
static_assert(kRightMargin == 11, "CheckBox1 and Label8 end 11 pixels before the client's edge");

} // namespace k207::win32

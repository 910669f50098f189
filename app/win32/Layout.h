// The window's layout: client width, colours, font and every control, in pixels at 96 DPI.
// The upper panel's controls are rows, each placed below the one before it: a check box per
// option (app/Options.h), the usage notes and the status line; the panel, the button panel
// under it and the client area grow with the rows. The window scales all of it to the DPI
// of the monitor it is on (Scale in Dpi.h).
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <iterator>

#include "app/Options.h"
#include "resource.h"

namespace k207::win32 {

inline constexpr wchar_t kMainClass[] = L"k207Form1";
inline constexpr wchar_t kPanelClass[] = L"k207Panel";

inline constexpr int kClientWidth = 404;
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

// A control of the upper panel, placed `gap` pixels below the bottom edge of the row before
// it (the first row: below the panel's top edge).
struct Row {
    int id;
    const wchar_t *cls;
    const char16_t *text;
    int x, gap, w, h;
    DWORD style;
    Grow grow;
};

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kLabel = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
// Panels hold their controls as a dialog would, so Tab and the accelerators reach inside.
inline constexpr DWORD kPanelEx = WS_EX_CONTROLPARENT;

// The options' check boxes come first, one row each in the order of kPassOptions, with the
// ids from IDC_CHECKBOX1 on: the first one 8 pixels below the panel's edge, each further one
// 7 pixels below the one before.
inline constexpr int kFirstOptionGap = 8;
inline constexpr int kOptionGap = 7;

constexpr int OptionCheckBoxId(std::size_t index) {
    return IDC_CHECKBOX1 + static_cast<int>(index);
}
static_assert(OptionCheckBoxId(kPassOptions.size() - 1) < IDC_LABEL1,
              "the check boxes' ids stay below the labels'");

constexpr Row OptionRow(std::size_t index, const PassOption &option) {
    return {OptionCheckBoxId(index),
            L"BUTTON",
            option.checkBoxText,
            8,
            index == 0 ? kFirstOptionGap : kOptionGap,
            385,
            17,
            kChild | WS_TABSTOP | BS_AUTOCHECKBOX,
            Grow::ToText};
}

// The usage notes below the check boxes: a paragraph per "◆", its further lines indented.
inline constexpr std::array<Row, 9> kNoteRows{{
    {IDC_LABEL1, L"STATIC", u"◆この外部変形アプリケーションは、選択した任意サイズの文字の", 8, 15,
     378, 16, kLabel, Grow::ToText},
    {IDC_LABEL2, L"STATIC", u"文字間隔をゼロにするものです。", 24, 0, 188, 16, kLabel,
     Grow::ToText},
    {IDC_LABEL3, L"STATIC", u"◆文字種１～10については、設定→基本設定　[文字]タブでの", 8, 8, 370,
     16, kLabel, Grow::ToText},
    {IDC_LABEL4, L"STATIC", u"各間隔の値をゼロ等にする事で対応して下さい。", 24, 0, 284, 16, kLabel,
     Grow::ToText},
    {IDC_LABEL5, L"STATIC", u"◆本ソフトは、SFC/P21保存時に文字間隔エラーが出る場合等に", 8, 8, 379,
     16, kLabel, Grow::ToText},
    {IDC_LABEL6, L"STATIC", u"利用して頂ければと思います。", 24, 0, 176, 16, kLabel, Grow::ToText},
    {IDC_LABEL7, L"STATIC", u"◆ブロック図形内のものは処理出来ませんので御注意下さい。", 8, 8, 361,
     16, kLabel, Grow::ToText},
    {IDC_LABEL8, L"STATIC", u"ブロック編集内で行う場合には、本ソフトを CADインストールした", 24, 0,
     369, 16, kLabel, Grow::ToText},
    {IDC_LABEL9, L"STATIC", u"フォルダに配置して実行を行って下さい。", 24, 0, 232, 16, kLabel,
     Grow::ToText},
}};

// The status line, the panel's last row: across the panel inside its bevel, which ends the
// panel right below it.
inline constexpr Row kStatusRow{IDC_LABELM,
                                L"STATIC",
                                u"",
                                kBevel,
                                1,
                                kClientWidth - 2 * kBevel,
                                16,
                                kChild | SS_CENTER | SS_NOPREFIX,
                                Grow::WithClient};

// The lower panel, right below the upper one, and its buttons.
inline constexpr int kButtonPanelHeight = 41;
inline constexpr std::array<ControlEntry, 2> kButtons{{
    {IDC_BUTTON1, IDC_PANEL2, L"BUTTON", u"ＯＫ (&Y)", 4, 4, 85, 35,
     kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_NOTIFY, 0, Grow::Fixed},
    {IDC_BUTTON2, IDC_PANEL2, L"BUTTON", u"キャンセル (&N)", 100, 4, 130, 35,
     kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0, Grow::Fixed},
}};

// Every control but the check boxes: the two panels, the notes, the status line, the buttons.
inline constexpr std::size_t kFixedControls = 2 + kNoteRows.size() + 1 + kButtons.size();

constexpr ControlEntry PanelAt(int id, int y, int h) {
    return {id, 0, kPanelClass, u"", 0, y, kClientWidth, h, kChild, kPanelEx, Grow::WithClient};
}

constexpr ControlEntry RowAt(const Row &row, int y) {
    return {row.id, IDC_PANEL1, row.cls, row.text, row.x, y, row.w, row.h, row.style, 0, row.grow};
}

// Every control for the check boxes of `options`, in creation order, which is the z-order and
// therefore the focus order (the check boxes, Button1, Button2): the upper panel and its rows
// placed one below the other, the panel as high as its rows, then the lower panel and its
// buttons.
template <std::size_t N>
constexpr std::array<ControlEntry, N + kFixedControls>
ControlsFor(const std::array<PassOption, N> &options) {
    std::array<ControlEntry, N + kFixedControls> controls{};
    std::size_t next = 1; // the upper panel comes first, once its height is known
    int bottom = 0;       // the bottom edge of the rows placed so far
    const auto place = [&](const Row &row) {
        controls[next++] = RowAt(row, bottom + row.gap);
        bottom += row.gap + row.h;
    };
    for (std::size_t i = 0; i < N; ++i) {
        place(OptionRow(i, options[i]));
    }
    for (const Row &row : kNoteRows) {
        place(row);
    }
    place(kStatusRow);
    const int panelHeight = bottom + kBevel;
    controls[0] = PanelAt(IDC_PANEL1, 0, panelHeight);
    controls[next++] = PanelAt(IDC_PANEL2, panelHeight, kButtonPanelHeight);
    for (const ControlEntry &button : kButtons) {
        controls[next++] = button;
    }
    return controls;
}

// The client area's height: down to the lower panel's bottom edge.
template <std::size_t N> constexpr int ClientHeightOf(const std::array<ControlEntry, N> &controls) {
    int bottom = 0;
    for (const ControlEntry &c : controls) {
        if (c.parent == 0 && c.y + c.h > bottom) {
            bottom = c.y + c.h;
        }
    }
    return bottom;
}

inline constexpr auto kControls = ControlsFor(kPassOptions);
inline constexpr int kClientHeight = ClientHeightOf(kControls);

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

// With one option, the rows above give exactly the window as released, which users know and
// the end-to-end tests read back from it: every control's place and size, and the client area.
struct Placed {
    int id, x, y, w, h;
};
inline constexpr Placed kReleasedLayout[] = {
    {IDC_PANEL1, 0, 0, 404, 226},   {IDC_CHECKBOX1, 8, 8, 385, 17}, {IDC_LABEL1, 8, 40, 378, 16},
    {IDC_LABEL2, 24, 56, 188, 16},  {IDC_LABEL3, 8, 80, 370, 16},   {IDC_LABEL4, 24, 96, 284, 16},
    {IDC_LABEL5, 8, 120, 379, 16},  {IDC_LABEL6, 24, 136, 176, 16}, {IDC_LABEL7, 8, 160, 361, 16},
    {IDC_LABEL8, 24, 176, 369, 16}, {IDC_LABEL9, 24, 192, 232, 16}, {IDC_LABELM, 1, 209, 402, 16},
    {IDC_PANEL2, 0, 226, 404, 41},  {IDC_BUTTON1, 4, 4, 85, 35},    {IDC_BUTTON2, 100, 4, 130, 35},
};
constexpr bool LaysOutAsReleased() {
    constexpr auto controls = ControlsFor(std::array{kPassOptions[0]});
    if (controls.size() != std::size(kReleasedLayout) || kClientWidth != 404 ||
        ClientHeightOf(controls) != 267) {
        return false;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlEntry &c = controls[i];
        const Placed &p = kReleasedLayout[i];
        if (c.id != p.id || c.x != p.x || c.y != p.y || c.w != p.w || c.h != p.h) {
            return false;
        }
    }
    return true;
}
static_assert(LaysOutAsReleased(), "one option gives the released window: client 404 x 267, "
                                   "CheckBox1 at 8, 8, ..., Panel2 at 0, 226");

} // namespace k207::win32

// The window's rows, placed from the tables (app/win32/Layout.h), with options of a test's own:
// a second option's check box goes under the first and pushes every row below it down, and the
// panels and the client area grow with them. (The released window, with its one option, is
// checked at compile time.)
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "app/win32/Layout.h"

namespace k207::win32 {
namespace {

const ControlEntry *Find(const auto &controls, int id) {
    for (const ControlEntry &c : controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

TEST(Layout, AnotherOptionIsARowThatPushesTheRestDown) {
    constexpr PassOption kSecond{&PassOptions::negativeOnly, u"二つ目の選択肢", 4, "--second",
                                 "a second option"};
    constexpr auto one = ControlsFor(std::array{kPassOptions[0]});
    constexpr auto two = ControlsFor(std::array{kPassOptions[0], kSecond});
    ASSERT_EQ(two.size(), one.size() + 1);
    const int pushed = kOptionGap + one[1].h; // the second row and the gap before it

    // Created right after the first check box: Tab reaches it next.
    EXPECT_EQ(two[1].id, IDC_CHECKBOX1);
    const ControlEntry &second = two[2];
    EXPECT_EQ(second.id, IDC_CHECKBOX1 + 1);
    EXPECT_EQ(second.parent, IDC_PANEL1);
    EXPECT_EQ(std::u16string_view(second.text), u"二つ目の選択肢");
    EXPECT_EQ(second.style, one[1].style);
    EXPECT_EQ(second.grow, Grow::ToText);
    EXPECT_EQ(second.x, one[1].x);
    EXPECT_EQ(second.y, one[1].y + pushed);
    EXPECT_EQ(second.w, one[1].w);
    EXPECT_EQ(second.h, one[1].h);

    for (const ControlEntry &was : one) {
        SCOPED_TRACE(was.id);
        const ControlEntry *now = Find(two, was.id);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->parent, was.parent);
        EXPECT_EQ(now->x, was.x);
        EXPECT_EQ(now->w, was.w);
        // The first check box and the buttons in their panel stay; the upper panel grows,
        // and every row under the new one and the lower panel move down.
        const bool stays =
            was.id == IDC_CHECKBOX1 || was.parent == IDC_PANEL2 || was.id == IDC_PANEL1;
        EXPECT_EQ(now->y, stays ? was.y : was.y + pushed);
        EXPECT_EQ(now->h, was.id == IDC_PANEL1 ? was.h + pushed : was.h);
    }
    EXPECT_EQ(ClientHeightOf(two), ClientHeightOf(one) + pushed);
}

TEST(Layout, TheWindowHasACheckBoxForEachOption) {
    EXPECT_EQ(kControls.size(), kFixedControls + kPassOptions.size());
    for (std::size_t i = 0; i < kPassOptions.size(); ++i) {
        const ControlEntry *box = Find(kControls, OptionCheckBoxId(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::u16string_view(box->text),
                  std::u16string_view(kPassOptions[i].checkBoxText));
        EXPECT_EQ(box->style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    }
}

} // namespace
} // namespace k207::win32

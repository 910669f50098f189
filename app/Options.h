// The pass's options, and the one table that describes each of them for the window's check
// boxes, the settings file and k207-batch's flags. All three are derived from the table, so
// one more option is one member and one row here (and what it does, in app/Pass.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace k207 {

// What the pass is asked to do besides the corrections it always makes. Every option is off
// by default: an unticked box, a missing settings line, no flag.
struct PassOptions {
    bool negativeOnly = false; // zero only the spacings that are not positive

    bool operator==(const PassOptions &) const = default;
};

// One option as the window, the settings file and k207-batch show it.
struct PassOption {
    bool PassOptions::*member;
    const char16_t *checkBoxText; // the window's check box, ticked while the option is on
    // Its line in the settings file, "1" on and "0" off. Files of earlier versions hold it
    // there, so it never moves, whatever the order of the rows.
    int settingsLine;
    std::string_view batchFlag; // k207-batch's flag that turns it on
    std::string_view batchHelp; // what the flag does, one line of k207-batch's usage
};

// The rows in the order of the window's check boxes, top to bottom.
inline constexpr std::array kPassOptions{
    PassOption{&PassOptions::negativeOnly, u"文字間隔の値がマイナス値のものだけをゼロ化する", 3,
               "--negative-only", "zero only the spacings that are not positive"},
};

// No two rows share a member, a settings line or a flag; each flag is a long option. (That the
// lines follow the window's position without a gap, the settings file checks.)
constexpr bool PassOptionsAreDistinct() {
    for (std::size_t i = 0; i < kPassOptions.size(); ++i) {
        const PassOption &a = kPassOptions[i];
        if (!a.batchFlag.starts_with("--")) {
            return false;
        }
        for (std::size_t j = i + 1; j < kPassOptions.size(); ++j) {
            const PassOption &b = kPassOptions[j];
            if (a.member == b.member || a.settingsLine == b.settingsLine ||
                a.batchFlag == b.batchFlag) {
                return false;
            }
        }
    }
    return true;
}
static_assert(PassOptionsAreDistinct(), "each option has its own member, settings line and flag");

} // namespace k207

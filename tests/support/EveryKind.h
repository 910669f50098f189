// For the tests that mean to cover every kind of entity: a kind added to the table of kinds
// (<k207/EntityKinds.h>) and not to such a test fails it, with the name of what to add it
// to, instead of leaving the test to cover one kind fewer than it says; or, for a switch over
// the kinds, fails to compile.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string_view>

#include <k207/EntityKinds.h>
#include <k207/JwwGaibu.h>

namespace k207::test {

// The type of the kind numbers' enumeration (kYnLine ...). A switch over a kind number cast
// to it, with a case for each kind and no default, fails to compile (-Wswitch, an error with
// K207_WERROR) when a kind is added to the enumeration and not to the switch.
using KindNumber = decltype(kYnLine);

// The kinds that the model's drawing order names.
inline std::set<int32_t> KindsOf(const TJGdata &jg) {
    std::set<int32_t> kinds;
    for (int32_t p = 0; p < jg.EntN; ++p) {
        kinds.insert(jg.EntNo[static_cast<std::size_t>(p)].yn);
    }
    return kinds;
}

// Every kind of the table but those `except` is among `kinds`; `where` names the place a
// missing kind is to be added to.
inline void ExpectEveryKind(const std::set<int32_t> &kinds, std::string_view where,
                            std::initializer_list<int32_t> except = {}) {
    ForEachEntityKind([&](auto kind) {
        for (const int32_t yn : except) {
            if (yn == kind.yn) {
                return;
            }
        }
        EXPECT_TRUE(kinds.count(kind.yn) == 1)
            << "no entity of kind " << kind.yn << " (" << kind.name << "): add one to " << where;
    });
}

} // namespace k207::test

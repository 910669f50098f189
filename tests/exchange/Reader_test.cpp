// The reader's rule lookup: the index picks, for every line, the rule that trying the whole
// table in order picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/EntityLines.h"
#include "exchange/Tokenizer.h"
#include "support/Peek.h"
#include <k207/EntityKinds.h>

namespace k207 {
namespace {

using detail::LineCoding;
using detail::Tokenizer;
using P = TJGdataPeek;

TEST(ReaderRules, IndexPicksWhatTheTableOrderPicks) {
    // Every rule key and its near misses: longer, shorter, with a digit, an equals sign or a
    // byte beyond ASCII around it; then random keys from the keys' own letters. The header's
    // and attributes' keys, a number, then each kind's keys from its line's description.
    std::vector<std::string> keys = {
        "file=", "hk",  "hs", "hzs", "hcw", "hch", "hcd", "hcc", "bz", "hn",  "hrgb",
        "lgn",   "lyn", "lg", "ly",  "lc",  "lt",  "lw",  "cn$", "cn", "cc",  "z1",
        "z2",    "z3",  "z4", "z5",  "pn",  "pl",  "msg", "#",   "hp", "hhp", "12.5"};
    ForEachEntityKind([&](auto kind) {
        for (const std::string_view key : detail::KeysOf<decltype(kind)::yn>()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.emplace_back(key);
            }
        }
    });
    std::vector<std::string> variants;
    for (const std::string &k : keys) {
        for (const std::string &v :
             {k, k + "x", k + "0", k + "=", k + "\xE3\x81\x82", "x" + k, "\xE3\x81\x82" + k,
              "file=" + k, k.substr(0, k.size() - 1), k.substr(1)}) {
            variants.push_back(v);
        }
    }
    std::mt19937 rng(5);
    const std::string letters = "fileh=kszcwdbnrgyt$1235pm#BLaov.-\x82";
    for (int i = 0; i < 3000; ++i) {
        std::string key(1 + rng() % 6, ' ');
        for (char &c : key) {
            c = letters[rng() % letters.size()];
        }
        variants.push_back(key);
    }
    Tokenizer t;
    for (const std::string &key : variants) {
        for (int32_t count = 1; count <= 20; ++count) {
            std::string line = key;
            for (int32_t k = 1; k < count; ++k) {
                line += " 1";
            }
            for (const LineCoding coding : {LineCoding::Utf8, LineCoding::Ansi}) {
                t.Split(line, coding);
                ASSERT_EQ(P::ChosenRule(t), P::RuleInOrder(t)) << line;
                t.SplitNext(line, 0, coding);
                ASSERT_EQ(P::ChosenRule(t), P::RuleInOrder(t)) << line;
            }
        }
    }
}

} // namespace
} // namespace k207

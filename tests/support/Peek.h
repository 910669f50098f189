// Test access to TJGdata's private running state and private operations.
#pragma once

#include "exchange/ReaderRules.h"
#include <k207/JwwGaibu.h>

namespace k207 {

// Hands tests direct references into a model's running state and forwards calls to its private
// operations, holding no state itself. The field accessors return the live member inside the
// model's writer_ or reader_ part, so an assignment through one changes what the model's later
// steps see, and the reference is good only while that model lives. TJGdata has to grant access to
// this struct by name, so renaming it or moving it out of namespace k207 stops it compiling.
struct TJGdataPeek {
    static bool &w_FlgLGrp(TJGdata &g) { return g.writer_.w_FlgLGrp; }
    static bool &w_FlgLay(TJGdata &g) { return g.writer_.w_FlgLay; }
    static bool &w_FlgCol(TJGdata &g) { return g.writer_.w_FlgCol; }
    static bool &w_FlgLtp(TJGdata &g) { return g.writer_.w_FlgLtp; }
    static bool &w_FlgWid(TJGdata &g) { return g.writer_.w_FlgWid; }
    static bool &w_FlgMjs(TJGdata &g) { return g.writer_.w_FlgMjs; }
    static bool &w_FlgMbs(TJGdata &g) { return g.writer_.w_FlgMbs; }
    static bool &w_FlgFont(TJGdata &g) { return g.writer_.w_FlgFont; }
    static bool &w_FlgPCol(TJGdata &g) { return g.writer_.w_FlgPCol; }
    static bool &w_FlgSCol(TJGdata &g) { return g.writer_.w_FlgSCol; }
    // Lives in reader_, unlike its neighbours here, which are in writer_; setting one part leaves
    // the other as it was.
    static int32_t &w_IPNo(TJGdata &g) { return g.reader_.w_IPNo; }
    static int32_t &w_LGrp(TJGdata &g) { return g.writer_.w_LGrp; }
    static int32_t &w_Lay(TJGdata &g) { return g.writer_.w_Lay; }
    static int32_t &w_Col(TJGdata &g) { return g.writer_.w_Col; }
    static int32_t &w_Ltp(TJGdata &g) { return g.writer_.w_Ltp; }
    static int32_t &w_Wid(TJGdata &g) { return g.writer_.w_Wid; }
    static int32_t &w_Mjs(TJGdata &g) { return g.writer_.w_Mjs; }
    static double &w_MjsW(TJGdata &g) { return g.writer_.w_MjsW; }
    static double &w_MjsH(TJGdata &g) { return g.writer_.w_MjsH; }
    static double &w_MjsD(TJGdata &g) { return g.writer_.w_MjsD; }
    static int32_t &w_MjsC(TJGdata &g) { return g.writer_.w_MjsC; }
    static int32_t &w_Mbs(TJGdata &g) { return g.writer_.w_Mbs; }
    static Text &w_Font(TJGdata &g) { return g.writer_.w_Font; }
    static int32_t &w_Attr(TJGdata &g) { return g.reader_.w_Attr; }
    static int32_t &w_CrvNo(TJGdata &g) { return g.reader_.w_CrvNo; }
    static bool &w_CrvFl(TJGdata &g) { return g.reader_.w_CrvFl; }
    static bool &w_DimFl(TJGdata &g) { return g.reader_.w_DimFl; }
    static int32_t &w_PtCol(TJGdata &g) { return g.writer_.w_PtCol; }
    static int32_t &w_SlCol(TJGdata &g) { return g.writer_.w_SlCol; }

    // Running state is kept in the model, so lines that build on one another must go to the same
    // `g`.
    static void ReadTempLine(TJGdata &g, TextView line) { g.ReadTempLine(line); }
    static int32_t ConvCol(const TJGdata &g, int32_t col) { return g.ConvCol(col); }
    static int32_t ConvLtp(const TJGdata &g, int32_t ltp) { return g.ConvLtp(ltp); }
    // The rule the reader's index picks for a split line, and the one a walk of the whole
    // rule table in order picks (-1 for none).
    static int32_t ChosenRule(const detail::Tokenizer &t) { return TJGdata::LineRules::Choose(t); }
    // Takes the same split line as ChosenRule and needs no model, so a test can compare the two
    // results directly; -1 from one and a rule number from the other is a mismatch too.
    static int32_t RuleInOrder(const detail::Tokenizer &t) {
        return TJGdata::LineRules::ChooseInOrder(t);
    }
};

} // namespace k207

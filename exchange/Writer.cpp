// Command list, output file and attribute commands (placeholder until it lands).
#include "exchange/JwwGaibu.h"

namespace k207 {

void TJGdata::SendMem(TextView s) { (void)s; }
bool TJGdata::SaveTempFile(TextView fn) { (void)fn; return false; }
void TJGdata::S_Init() {  }
void TJGdata::S_Comment(TextView s) { (void)s; }
void TJGdata::S_Area() {  }
void TJGdata::S_LGrp(int32_t lgrp) { (void)lgrp; }
void TJGdata::S_Lay(int32_t lay) { (void)lay; }
void TJGdata::S_Col(int32_t col, int32_t mode) { (void)col; (void)mode; }
void TJGdata::S_Ltp(int32_t ltp, int32_t mode) { (void)ltp; (void)mode; }
void TJGdata::S_Wid(int32_t wid) { (void)wid; }
void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) { (void)mjs; (void)mw; (void)mh; (void)md; (void)col; (void)mode; }
void TJGdata::S_Mbs(int32_t mbs) { (void)mbs; }
void TJGdata::S_Font(TextView fnt) { (void)fnt; }
void TJGdata::S_PCol(int32_t col, int32_t mode) { (void)col; (void)mode; }
void TJGdata::S_SCol(int32_t col) { (void)col; }
void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) { (void)r; (void)g; (void)b; }
void TJGdata::S_Attr(int32_t att) { (void)att; }
void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) { (void)at1; (void)at2; (void)at3; (void)at4; (void)at5; }
void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) { (void)at1; (void)at2; (void)at3; (void)at4; (void)at5; }
int32_t TJGdata::GetColorDisp(int32_t col) const { (void)col; return 0; }
int32_t TJGdata::ConvCol(int32_t col) const { return col; }
int32_t TJGdata::ConvLtp(int32_t ltp) const { return ltp; }
void TJGdata::SendAscii(std::string_view line) { (void)line; }

} // namespace k207

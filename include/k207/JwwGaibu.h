// TJGdata: the drawing selection exchanged with the host CAD program through
// JWC_TEMP.TXT. It reads the exchange file into per-kind entity arrays plus one
// drawing-order list, queues host commands (attribute commands with change tracking,
// entity commands, whole-model re-emission) and writes them back over the file; entities
// may also be appended in memory. No operation throws or reports an error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/MyFunc.h>
#include <k207/CommandList.h>

namespace k207 {

// One indexed point given by an "hp" line.
struct TJwwIndPoint {
    bool flg = false; // the point was given
    double x = 0.0;   // position
    double y = 0.0;
    int32_t sta = 0; // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch" suffix
};

// One entry of the drawing-order list.
struct TJwwEntNo {
    int32_t yn = 0; // kind number 1..15
    int32_t no = 0; // zero-based index in that kind's array
};

// The attributes every entity carries.
struct TJwwEntAttr {
    int32_t IPNo = 0; // indexed point the entity refers to, 0 for none
    int32_t LGrp = 0; // layer group 0..15
    int32_t Lay = 0;  // layer within the group 0..15
    int32_t Col = 0;  // colour (texts: colour of the character kind; points: point colour)
    int32_t Ltp = 0;  // line type
    int32_t Wid = 0;  // line width
    int32_t Attr = 0; // attribute bits: 1 z1, 2 z2, 4 z3, 8 z4, 16 z5
};

struct TJwwEntLine {
    TJwwEntAttr att;
    int32_t CrvNo = 0; // polyline number, 0 for a free line
    double x1 = 0.0;   // start point
    double y1 = 0.0;
    double x2 = 0.0; // end point
    double y2 = 0.0;
};

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0.0; // centre
    double cy = 0.0;
    double cr = 0.0; // radius
};

struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0.0; // centre
    double cy = 0.0;
    double cr = 0.0; // radius
    double sa = 0.0; // start angle
    double ea = 0.0; // end angle
    double he = 0.0; // shape value, kept and written back unchanged
    double ka = 0.0; // shape value, kept and written back unchanged
};

struct TJwwEntText {
    TJwwEntAttr att;
    int32_t no = 0;  // text line kind 0..9 ("ch" .. "c2")
    int32_t cc = 0;  // the "cc" code 0..8 in force
    int32_t cn = 0;  // character kind: 0 free size, 1..10 an entry of Mojisyu
    double mw = 0.0; // character width
    double mh = 0.0; // character height
    double md = 0.0; // character spacing
    double x1 = 0.0; // the four numbers of the text line: position and direction
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    Text fo; // font name
    Text st; // the string
};

struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0.0;
    double py = 0.0;
};

struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0.0;
    double py = 0.0;
    double bai = 0.0; // magnification
    double ang = 0.0; // angle
    int32_t cod = 0;  // mark code
};

struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin; // the dimension line
    TJwwEntText txt; // the dimension text (no = 2)
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0.0; // insertion point
    double py = 0.0;
    Text nam; // block name
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    int32_t Color = 0; // solid colour value
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x3 = 0.0;
    double y3 = 0.0;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x3 = 0.0;
    double y3 = 0.0;
    double x4 = 0.0;
    double y4 = 0.0;
};

// Circular solid ("sc", "se").
struct TJwwEntSldC {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0.0; // centre
    double cy = 0.0;
    double cr = 0.0; // radius
    double he = 0.0; // shape values as for arcs
    double ka = 0.0;
    double sa = 0.0; // start angle
    double da = 0.0; // angle
    int32_t fl = 0;  // code
};

// Ring solid ("so", "sg").
struct TJwwEntSldD {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0.0; // centre
    double cy = 0.0;
    double cr = 0.0; // radius
    double he = 0.0; // shape values as for arcs
    double ka = 0.0;
    double sa = 0.0; // start angle
    double da = 0.0; // angle
    double ri = 0.0; // inner radius
};

// One segment queued for a polyline command.
struct TJwwPLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// One character kind of the host.
struct TMojisyu {
    double mw = 0.0; // width
    double mh = 0.0; // height
    double md = 0.0; // spacing
    int32_t mc = 0;  // colour number
};

// Kind numbers of TJwwEntNo::yn.
enum : int32_t {
    kYnLine = 1,
    kYnCirc = 2,
    kYnArc = 3,
    kYnText = 4,
    kYnPnt = 5,
    kYnMark = 6,
    kYnDim = 7,
    kYnBlk = 8,
    kYnSld2 = 9,
    kYnSld3 = 10,
    kYnSld4 = 11,
    kYnSldC = 12,
    kYnSldE = 13,
    kYnSldO = 14,
    kYnSldG = 15,
};

struct TJGdataPeek; // test access to the running state

class TJGdata {
  public:
    TJGdata();  // Create: runs DataInit
    virtual ~TJGdata(); // Destroy: runs DataFree
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;

    // ---- Model bookkeeping ----
    // Every field to its default; RGB is left as it is.
    void DataInit();
    // Releases the storage of the tables, IPoints, EntNo, the entity arrays, t_Mem and
    // t_PLine; the counts are not touched.
    void DataFree();
    // Appends (a_yn, a_no) to EntNo and increments EntN.
    void SetEntNo(int32_t a_yn, int32_t a_no);
    // Stamps the running state (w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Attr).
    void SetEntAttr(TJwwEntAttr& at) const;
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const;

    // ---- Reading the exchange file ----
    // Reads `fn` into the model; true when the file was found and loaded. MojiCode is set
    // when it began with a UTF-8 byte-order mark. The memory the file was read into is kept
    // for the command lines to come (t_Mem, while it is empty), as they are about as long.
    bool OpenTempFile(TextView fn);

    // ---- Command list, output file, attribute commands ----
    void SendMem(TextView s);
    // Writes the command list ("hq" when empty) over `fn`, atomically; on failure `fn` is
    // deleted when it exists. True only when the new file is in place.
    bool SaveTempFile(TextView fn);
    // Writes the same bytes as SaveTempFile, atomically, but leaves whatever is at `fn`
    // untouched when the write fails: for callers that must change nothing on failure
    // (no scratch copy to write and read back). True only when the new file is in place.
    bool WriteCommandFile(TextView fn) const;
    void S_Init();
    void S_Comment(TextView s);
    void S_Area();
    void S_LGrp(int32_t lgrp);
    void S_Lay(int32_t lay);
    void S_Col(int32_t col, int32_t mode);
    void S_Ltp(int32_t ltp, int32_t mode);
    void S_Wid(int32_t wid);
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void S_Mbs(int32_t mbs);
    void S_Font(TextView fnt);
    void S_PCol(int32_t col, int32_t mode);
    void S_SCol(int32_t col);
    void S_SColRGB(int32_t r, int32_t g, int32_t b);
    void S_Attr(int32_t att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);
    // Packed display colour of a host colour code (0 for unknown codes).
    int32_t GetColorDisp(int32_t col) const;

    // ---- Entity commands ----
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLine();
    void S_PLineReset();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, TextView m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
               double tx2, double ty2, TextView m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                  int32_t cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                  int32_t cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);

    // ---- Re-emitting the stored entities ----
    // a1 layer group, a2 layer, a3 colour, a4 line type, a5 width, a6 text colour,
    // a7 "cc" code, a8 solid colour value (with a3 = 10); -1 keeps each entity's own.
    void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                  int32_t a7, int32_t a8);
    // As S_EntAll, with the lines of each polyline written as one block after the rest.
    void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                   int32_t a7, int32_t a8);
    // Empties the command list; the running state and force flags stay.
    void StopJwwGaibu();

    // ---- Appending entities in memory ----
    void A_LGrp(int32_t lgrp);
    void A_Lay(int32_t lay);
    void A_Col(int32_t col, int32_t mode);
    void A_Ltp(int32_t ltp, int32_t mode);
    void A_Wid(int32_t wid);
    void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void A_Mbs(int32_t mbs);
    void A_Font(TextView fnt);
    void A_PCol(int32_t col, int32_t mode);
    void A_SCol(int32_t col);
    void A_SColRGB(int32_t r, int32_t g, int32_t b);
    void A_Attr(int32_t att);

    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Ten(const TJwwEntAttr& at, double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
    void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                int32_t acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
               double ah, double aka);
    void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, TextView am);
    void A_Text(const TJwwEntAttr& at, int32_t ano, double ax1, double ay1, double ax2,
                double ay2, TextView am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
               double tx2, double ty2, TextView m);
    void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, TextView m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                  double ax3, double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                  double ax3, double ay3, double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int32_t acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int32_t acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);

  private:
    friend struct TJGdataPeek;

    // ---- Running state: the reader's attribute state, then the writer's memory ----
    bool w_FlgLGrp = true;
    bool w_FlgLay = true;
    bool w_FlgCol = true;
    bool w_FlgLtp = true;
    bool w_FlgWid = true;
    bool w_FlgMjs = true;
    bool w_FlgMbs = true;
    bool w_FlgFont = true;
    bool w_FlgPCol = true;
    bool w_FlgSCol = true;
    int32_t w_IPNo = 0;  // indexed point for the next entity
    int32_t w_LGrp = 0;  // layer group
    int32_t w_Lay = 0;   // layer
    int32_t w_Col = 1;   // colour number
    int32_t w_Ltp = 1;   // line type
    int32_t w_Wid = 0;   // line width
    int32_t w_Mjs = 1;   // character kind
    double w_MjsW = 2.0; // free-size width, height, spacing
    double w_MjsH = 2.0;
    double w_MjsD = 0.0;
    int32_t w_MjsC = 1; // free-size colour
    int32_t w_Mbs = 0;  // the "cc" code 0..8
    Text w_Font;        // font name
    int32_t w_Attr = 0; // attribute bits for the next entity
    int32_t w_CrvNo = 0; // number of "pl" lines read so far
    bool w_CrvFl = false; // a "pl" block is open
    bool w_DimFl = false; // a "msg" block is open
    int32_t w_PtCol = 1;  // point colour
    int32_t w_SlCol = 0;  // solid colour value

  public:
    // ---- Drawing header ----
    bool MojiCode = false;            // the input was UTF-8 with BOM; write UTF-8 back
    double Jikukaku = 0.0;            // axis angle ("hk")
    Text ZumenFile;                   // drawing file name ("file=")
    std::array<double, 16> LGrpScale{}; // scale per layer group ("hs")
    double ZumenXsize = 1189.0;       // drawing size ("hzs")
    double ZumenYsize = 841.0;
    std::array<TMojisyu, 11> Mojisyu{}; // character kinds 1..10; entry 0 is unused
    std::array<int32_t, 357> RGB{};     // "hrgb" values 1..356; entry 0 is unused
    bool Zusun = false;                 // the input held "bz"
    double AreaX1 = 0.0;                // area rectangle ("hn")
    double AreaY1 = 0.0;
    double AreaX2 = 0.0;
    double AreaY2 = 0.0;

    // ---- Host's current settings: the first value the input gave ----
    int32_t CurLGrp = 0;
    int32_t CurLay = 0;
    int32_t CurCol = 1;
    int32_t CurLtp = 1;
    int32_t CurWid = 0;
    int32_t CurMjs = 1;
    double CurMjsW = 2.0;
    double CurMjsH = 2.0;
    double CurMjsD = 0.0;
    int32_t CurMjsC = 1;
    Text CurFont;

    // ---- Indexed points and layer tables ----
    std::vector<TJwwIndPoint> IPoints; // 100 entries; 1..99 are ever set
    int32_t IPointN = 0;               // indexed-point lines taken
    bool WidF = false;                 // the input held an "lw" line
    std::vector<int32_t> LGrpStat;     // 16 layer-group states
    std::vector<Text> LGrpName;        // 16 layer-group names
    std::vector<int32_t> LayStat;      // 256 layer states, group * 16 + layer
    std::vector<Text> LayName;         // 256 layer names

    // ---- Entities: count, then array (only the first count records are valid) ----
    int32_t EntN = 0;
    std::vector<TJwwEntNo> EntNo; // drawing order over all kinds
    int32_t EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;
    TJwwEntLine EntSunLine; // pending dimension line of an open "msg" block
    int32_t EntCircN = 0;
    std::vector<TJwwEntCircle> EntCirc;
    int32_t EntArcN = 0;
    std::vector<TJwwEntArc> EntArc;
    int32_t EntTextN = 0;
    std::vector<TJwwEntText> EntText;
    int32_t EntPntN = 0;
    std::vector<TJwwEntPnt> EntPnt;
    int32_t EntMarkN = 0;
    std::vector<TJwwEntMark> EntMark;
    int32_t EntDimN = 0;
    std::vector<TJwwEntDim> EntDim;
    int32_t EntBlkN = 0;
    std::vector<TJwwEntBlk> EntBlk;
    int32_t EntSld2N = 0;
    std::vector<TJwwEntSld2> EntSld2;
    int32_t EntSld3N = 0;
    std::vector<TJwwEntSld3> EntSld3;
    int32_t EntSld4N = 0;
    std::vector<TJwwEntSld4> EntSld4;
    int32_t EntSldCN = 0;
    std::vector<TJwwEntSldC> EntSldC;
    int32_t EntSldEN = 0;
    std::vector<TJwwEntSldC> EntSldE;
    int32_t EntSldON = 0;
    std::vector<TJwwEntSldD> EntSldO;
    int32_t EntSldGN = 0;
    std::vector<TJwwEntSldD> EntSldG;

    // ---- Output buffers and appending state ----
    int32_t t_MemN = 0;
    CommandList t_Mem;
    int32_t t_PLineN = 0;
    std::vector<TJwwPLine> t_PLine;
    int32_t aCol = 0;  // display colour of the colour last set by A_Col, A_PCol, A_Mjs
    int32_t aSCol = 0; // display colour of the solid colour last set by A_SCol, A_SColRGB

  private:
    // Reader
    struct LineRules; // the rule table and its handlers
    void ReadTempLine(TextView line);
    // Writer
    int32_t ConvCol(int32_t col) const;
    int32_t ConvLtp(int32_t ltp) const;
    // What S_Mjs and A_Mjs put in force: `col` converted when `mode` is 1, and a kind
    // outside 0..10 replaced by the host's current one (with its free size when that is 0).
    void PrepareMjs(int32_t& mjs, double& mw, double& mh, double& md, int32_t& col,
                    int32_t mode) const;
    void SendAscii(std::string_view line);
    // Re-emission: the emitter of one order-list entry (nothing for blocks and unknown
    // kinds), then one emitter per kind
    void S_EntOne(int32_t yn, int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                  int32_t a5, int32_t a6, int32_t a7, int32_t a8);
    void S_EntLine(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
    void S_EntLinep(int32_t no, int32_t next, int32_t& crv, int32_t a1, int32_t a2, int32_t a3,
                    int32_t a4, int32_t a5);
    void S_EntCirc(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
    void S_EntArc(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
    void S_EntText(int32_t no, int32_t a1, int32_t a2, int32_t a6, int32_t a7);
    void S_EntPnt(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a5);
    void S_EntMark(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a5);
    void S_EntDim(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                  int32_t a6, int32_t a7);
    void S_EntSld2(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5);
    void S_EntSld3(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
    void S_EntSld4(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
    void S_EntSldC(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
    void S_EntSldE(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5);
    void S_EntSldO(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
    void S_EntSldG(int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a8);
};

} // namespace k207

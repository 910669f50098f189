// TJGdata: the drawing selection exchanged with the host CAD program through
// JWC_TEMP.TXT. It reads the exchange file into per-kind entity arrays plus one
// drawing-order list, queues host commands (attribute commands with change tracking,
// entity commands, whole-model re-emission) and writes them back over the file; entities
// may also be appended in memory. No operation throws; only the file operations report
// failure, as their result (OpenTempFile, SaveTempFile, WriteCommandFile). The records come
// first, each with the description of its fields (RecordFields, <k207/RecordFields.h>), then
// the model's data, then TJGdata's operations; its private state ends the file.
// The table of kinds is in <k207/EntityKinds.h>, the typed walk in <k207/ForEachEntity.h>.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <k207/CommandList.h>
#include <k207/MyFunc.h>
#include <k207/RecordFields.h>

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
    int32_t yn = 0; // kind number, one of the kYn... constants below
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
template <> struct RecordFields<TJwwEntAttr> {
    using R = TJwwEntAttr;
    static constexpr auto list = std::tuple{
        RecordField{"IPNo", &R::IPNo}, RecordField{"LGrp", &R::LGrp}, RecordField{"Lay", &R::Lay},
        RecordField{"Col", &R::Col},   RecordField{"Ltp", &R::Ltp},   RecordField{"Wid", &R::Wid},
        RecordField{"Attr", &R::Attr}};
};

// A line (kind 1); also the line of a dimension.
struct TJwwEntLine {
    TJwwEntAttr att;   // layer, colour, line type, width, bits
    int32_t CrvNo = 0; // polyline number, 0 for a free line
    double x1 = 0.0;   // start point
    double y1 = 0.0;
    double x2 = 0.0; // end point
    double y2 = 0.0;
};
template <> struct RecordFields<TJwwEntLine> {
    using R = TJwwEntLine;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"CrvNo", &R::CrvNo}, RecordField{"x1", &R::x1},
        RecordField{"y1", &R::y1},   RecordField{"x2", &R::x2},       RecordField{"y2", &R::y2}};
};

// A circle (kind 2).
struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0.0; // centre
    double cy = 0.0;
    double cr = 0.0; // radius
};
template <> struct RecordFields<TJwwEntCircle> {
    using R = TJwwEntCircle;
    static constexpr auto list = std::tuple{RecordField{"att", &R::att}, RecordField{"cx", &R::cx},
                                            RecordField{"cy", &R::cy}, RecordField{"cr", &R::cr}};
};

// An arc (kind 3).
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
template <> struct RecordFields<TJwwEntArc> {
    using R = TJwwEntArc;
    static constexpr auto list = std::tuple{RecordField{"att", &R::att}, RecordField{"cx", &R::cx},
                                            RecordField{"cy", &R::cy},   RecordField{"cr", &R::cr},
                                            RecordField{"sa", &R::sa},   RecordField{"ea", &R::ea},
                                            RecordField{"he", &R::he},   RecordField{"ka", &R::ka}};
};

// A text (kind 4); also the text of a dimension.
struct TJwwEntText { // NOLINT(bugprone-exception-escape): Text's noexcept move
    TJwwEntAttr att; // Col: the colour of the character kind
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
template <> struct RecordFields<TJwwEntText> {
    using R = TJwwEntText;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"no", &R::no}, RecordField{"cc", &R::cc},
        RecordField{"cn", &R::cn},   RecordField{"mw", &R::mw}, RecordField{"mh", &R::mh},
        RecordField{"md", &R::md},   RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
        RecordField{"x2", &R::x2},   RecordField{"y2", &R::y2}, RecordField{"fo", &R::fo},
        RecordField{"st", &R::st}};
};

// A point (kind 5).
struct TJwwEntPnt {
    TJwwEntAttr att; // Col: the point colour
    double px = 0.0; // position
    double py = 0.0;
};
template <> struct RecordFields<TJwwEntPnt> {
    using R = TJwwEntPnt;
    static constexpr auto list = std::tuple{RecordField{"att", &R::att}, RecordField{"px", &R::px},
                                            RecordField{"py", &R::py}};
};

// A mark (kind 6): a point with a mark code.
struct TJwwEntMark {
    TJwwEntAttr att; // Col: the point colour
    double px = 0.0; // position
    double py = 0.0;
    double bai = 0.0; // magnification
    double ang = 0.0; // angle
    int32_t cod = 0;  // mark code
};
template <> struct RecordFields<TJwwEntMark> {
    using R = TJwwEntMark;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"px", &R::px},   RecordField{"py", &R::py},
        RecordField{"bai", &R::bai}, RecordField{"ang", &R::ang}, RecordField{"cod", &R::cod}};
};

// A dimension (kind 7): its line and its text.
struct TJwwEntDim {  // NOLINT(bugprone-exception-escape): Text's noexcept move
    TJwwEntAttr att; // the dimension's layers and bits
    TJwwEntLine lin; // the dimension line
    TJwwEntText txt; // the dimension text (no = 2)
};
template <> struct RecordFields<TJwwEntDim> {
    using R = TJwwEntDim;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"lin", &R::lin}, RecordField{"txt", &R::txt}};
};

// A block reference (kind 8); read, never written back.
struct TJwwEntBlk { // NOLINT(bugprone-exception-escape): Text's noexcept move
    TJwwEntAttr att;
    double px = 0.0; // insertion point
    double py = 0.0;
    Text nam; // block name
};
template <> struct RecordFields<TJwwEntBlk> {
    using R = TJwwEntBlk;
    static constexpr auto list = std::tuple{RecordField{"att", &R::att}, RecordField{"px", &R::px},
                                            RecordField{"py", &R::py}, RecordField{"nam", &R::nam}};
};

// A solid of two points (kind 9).
struct TJwwEntSld2 {
    TJwwEntAttr att;   // Col 10: the solid has its own colour, Color
    int32_t Color = 0; // solid colour value red + 256 green + 65536 blue
    double x1 = 0.0;   // first point
    double y1 = 0.0;
    double x2 = 0.0; // second point
    double y2 = 0.0;
};
template <> struct RecordFields<TJwwEntSld2> {
    using R = TJwwEntSld2;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"Color", &R::Color}, RecordField{"x1", &R::x1},
        RecordField{"y1", &R::y1},   RecordField{"x2", &R::x2},       RecordField{"y2", &R::y2}};
};

// A solid of three points (kind 10): a triangle.
struct TJwwEntSld3 {
    TJwwEntAttr att;   // Col 10: the solid has its own colour, Color
    int32_t Color = 0; // solid colour value
    double x1 = 0.0;   // the corners in order
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x3 = 0.0;
    double y3 = 0.0;
};
template <> struct RecordFields<TJwwEntSld3> {
    using R = TJwwEntSld3;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"Color", &R::Color}, RecordField{"x1", &R::x1},
        RecordField{"y1", &R::y1},   RecordField{"x2", &R::x2},       RecordField{"y2", &R::y2},
        RecordField{"x3", &R::x3},   RecordField{"y3", &R::y3}};
};

// A solid of four points (kind 11): a quadrilateral.
struct TJwwEntSld4 {
    TJwwEntAttr att;   // Col 10: the solid has its own colour, Color
    int32_t Color = 0; // solid colour value
    double x1 = 0.0;   // the corners in order
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x3 = 0.0;
    double y3 = 0.0;
    double x4 = 0.0;
    double y4 = 0.0;
};
template <> struct RecordFields<TJwwEntSld4> {
    using R = TJwwEntSld4;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"Color", &R::Color}, RecordField{"x1", &R::x1},
        RecordField{"y1", &R::y1},   RecordField{"x2", &R::x2},       RecordField{"y2", &R::y2},
        RecordField{"x3", &R::x3},   RecordField{"y3", &R::y3},       RecordField{"x4", &R::x4},
        RecordField{"y4", &R::y4}};
};

// Circular solid ("sc", kind 12; "se", kind 13).
struct TJwwEntSldC {
    TJwwEntAttr att;
    int32_t Color = 0; // solid colour value
    double cx = 0.0;   // centre
    double cy = 0.0;
    double cr = 0.0; // radius
    double he = 0.0; // shape values as for arcs
    double ka = 0.0;
    double sa = 0.0; // start angle
    double da = 0.0; // angle
    int32_t fl = 0;  // code
};
template <> struct RecordFields<TJwwEntSldC> {
    using R = TJwwEntSldC;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"Color", &R::Color}, RecordField{"cx", &R::cx},
        RecordField{"cy", &R::cy},   RecordField{"cr", &R::cr},       RecordField{"he", &R::he},
        RecordField{"ka", &R::ka},   RecordField{"sa", &R::sa},       RecordField{"da", &R::da},
        RecordField{"fl", &R::fl}};
};

// Ring solid ("so", kind 14; "sg", kind 15); despite the letter D, not the circular solid
// written as "se".
struct TJwwEntSldD {
    TJwwEntAttr att;
    int32_t Color = 0; // solid colour value
    double cx = 0.0;   // centre
    double cy = 0.0;
    double cr = 0.0; // radius
    double he = 0.0; // shape values as for arcs
    double ka = 0.0;
    double sa = 0.0; // start angle
    double da = 0.0; // angle
    double ri = 0.0; // inner radius
};
template <> struct RecordFields<TJwwEntSldD> {
    using R = TJwwEntSldD;
    static constexpr auto list = std::tuple{
        RecordField{"att", &R::att}, RecordField{"Color", &R::Color}, RecordField{"cx", &R::cx},
        RecordField{"cy", &R::cy},   RecordField{"cr", &R::cr},       RecordField{"he", &R::he},
        RecordField{"ka", &R::ka},   RecordField{"sa", &R::sa},       RecordField{"da", &R::da},
        RecordField{"ri", &R::ri}};
};

// One segment queued for a polyline command.
struct TJwwPLine {
    double x1 = 0.0; // start point
    double y1 = 0.0;
    double x2 = 0.0; // end point
    double y2 = 0.0;
};

// One character kind of the host.
struct TMojisyu {
    double mw = 0.0; // width
    double mh = 0.0; // height
    double md = 0.0; // spacing
    int32_t mc = 0;  // colour number
};
template <> struct RecordFields<TMojisyu> {
    using R = TMojisyu;
    static constexpr auto list = std::tuple{RecordField{"mw", &R::mw}, RecordField{"mh", &R::mh},
                                            RecordField{"md", &R::md}, RecordField{"mc", &R::mc}};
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

namespace detail {
// An array of N copies of `v`, for a member's default.
template <std::size_t N, class T> constexpr std::array<T, N> Filled(const T &v) {
    std::array<T, N> a{};
    a.fill(v);
    return a;
}
} // namespace detail

// TJGdata's data, its public members: the drawing header, the host's current settings, the
// tables, the entities and the output buffers. Each default is the one written here: a new
// model holds these values, and DataInit puts them back (all but RGB).
struct TJGdataModel { // NOLINT(bugprone-exception-escape): Text's noexcept move
    // ---- Drawing header ----
    bool MojiCode = false; // the input was UTF-8 with BOM; write UTF-8 back
    double Jikukaku = 0.0; // axis angle ("hk")
    Text ZumenFile;        // drawing file name ("file=")
    std::array<double, 16> LGrpScale = detail::Filled<16>(1.0); // scale per layer group ("hs")
    double ZumenXsize = 1189.0;                                 // drawing size ("hzs")
    double ZumenYsize = 841.0;
    // Character kinds 1..10 (entry 0 is unused, and holds the same).
    std::array<TMojisyu, 11> Mojisyu = detail::Filled<11>(TMojisyu{3.0, 3.0, 0.0, 2});
    std::array<int32_t, 357> RGB{}; // "hrgb" values 1..356; entry 0 is unused
    bool Zusun = false;             // the input held "bz"
    double AreaX1 = 0.0;            // area rectangle ("hn")
    double AreaY1 = 0.0;
    double AreaX2 = 0.0;
    double AreaY2 = 0.0;

    // ---- Host's current settings: the first value the input gave ----
    int32_t CurLGrp = 0;
    int32_t CurLay = 0;
    int32_t CurCol = 1;
    int32_t CurLtp = 1;
    int32_t CurWid = 0;
    // The current character kind of a file that names none; S_Mjs and A_Mjs fall back on it
    // where the file's first kind is one the host does not know.
    static constexpr int32_t kDefaultCurMjs = 1;
    int32_t CurMjs = kDefaultCurMjs;
    double CurMjsW = 2.0;
    double CurMjsH = 2.0;
    double CurMjsD = 0.0;
    int32_t CurMjsC = 1;
    Text CurFont;

    // ---- Indexed points and layer tables ----
    std::vector<TJwwIndPoint> IPoints = std::vector<TJwwIndPoint>(100); // 1..99 are ever set
    int32_t IPointN = 0;                                                // indexed-point lines taken
    bool WidF = false;                                        // the input held an "lw" line
    std::vector<int32_t> LGrpStat = std::vector<int32_t>(16); // layer-group states
    std::vector<Text> LGrpName = std::vector<Text>(16);       // layer-group names
    std::vector<int32_t> LayStat = std::vector<int32_t>(256); // layer states, group * 16 + layer
    std::vector<Text> LayName = std::vector<Text>(256);       // layer names

    // ---- Entities: count, then array (only the first count records are valid) ----
    int32_t EntN = 0;
    std::vector<TJwwEntNo> EntNo; // drawing order over all kinds
    int32_t EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;
    // The pending dimension line of an open "msg" block: colour 1, line type 1, (0, 0)-(1, 0).
    TJwwEntLine EntSunLine{{0, 0, 0, 1, 1, 0, 0}, 0, 0.0, 0.0, 1.0, 0.0};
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
};

struct TJGdataPeek; // test access to the running state

// What OpenTempFile met in the file besides what it stored: what a caller must tell a person
// before the model is written back over the host's selection.
struct TReadReport {
    // Texts and dimension texts whose string or font name holds what the file's bytes could
    // not give: a byte sequence the decoder could not decode (not Shift-JIS in a file
    // without a byte-order mark, not UTF-8 in one with the UTF-8 mark, half a unit at the end
    // of a UTF-16 file), which became U+FFFD, or a lone UTF-16 surrogate. Written back, such
    // a text holds "?" or U+FFFD where the host had its own characters. A U+FFFD that the
    // file itself spells is a character like any other and does not count.
    int32_t undecodableTexts = 0;
    // Texts and dimension texts, besides those of undecodableTexts (a text counts once),
    // whose string or font name holds a character that the command file cannot hold: the
    // file is written in the ANSI code page unless it was read with the UTF-8 mark (a
    // UTF-16 file too), and there such a character becomes "?" (é, ☃ or 𠮷 in code page
    // 932). Decided by the encoder that writes the file; 0 when the file is written in UTF-8.
    int32_t unrepresentableTexts = 0;
    // With undecodableTexts > 0 in a file without a byte-order mark read in a code page
    // other than UTF-8: the whole file is well-formed UTF-8 with bytes beyond ASCII, so it
    // is most likely UTF-8 that lost (or never had) its mark.
    bool looksLikeUtf8 = false;
    // The file holds something besides blanks, tabs and line ends (and the mark), yet not one
    // of its lines is an exchange-file line: no header, attribute or entity line (a line
    // of any four tokens counts only when they are four numbers). Its model is as empty as a
    // missing file's; written back, "hd" would delete the selection and draw nothing.
    bool nothingRead = false;
};

class TJGdata : public TJGdataModel {
  public:
    // The calling order: construct, OpenTempFile, S_Init at once, then any commands (each
    // entity's attribute commands before its entity command, or one S_EntAll), then
    // SaveTempFile. A model may also be built in memory with the A_ operations. No operation
    // throws. OpenTempFile, SaveTempFile and WriteCommandFile tell in their result whether the
    // file could be read or written; every other operation reports nothing: refused input is
    // dropped, out-of-range values are clamped.
    //
    // Where each group lives: model bookkeeping in exchange/Model.cpp; reading in
    // exchange/Reader.cpp (the rule table), ReaderHeader.cpp and ReaderEntities.cpp (the
    // handlers); the running state, attribute commands and output in exchange/Writer.cpp;
    // each entity kind's line, from which its reading, writing and appending are made, in
    // exchange/EntityLines.h, and those entity commands and appenders in EntityLines.cpp;
    // the ones written by hand (texts, dimensions, polylines) in exchange/EntityCommands.cpp
    // and Append.cpp; re-emission in exchange/Reemit.cpp.

    // Create: every member at the default written where it is declared; RGB all 0.
    TJGdata();
    // Destroy: releases every array, record and text (DataFree). Virtual, so that a tool's
    // own class derived from TJGdata is destroyed whole through a TJGdata pointer.
    virtual ~TJGdata();
    TJGdata(const TJGdata &) = delete;
    TJGdata &operator=(const TJGdata &) = delete;

    // ==== Model bookkeeping ====

    // Every member back to its declared default: the entity arrays, EntNo, t_Mem and t_PLine
    // emptied with their counts 0, the tables at their sizes and cleared, the running state
    // and force flags as after S_Init. RGB is left as it is.
    void DataInit();
    // Releases the storage of the tables, IPoints, EntNo, the entity arrays, t_Mem and
    // t_PLine; the counts are not touched, so a model is unusable until DataInit.
    void DataFree();
    // Appends (a_yn, a_no) to EntNo and increments EntN. Callers pass the kind number and
    // the kind's count before they append the record, so `no` is the new record's index.
    void SetEntNo(int32_t a_yn, int32_t a_no);
    // Stamps `at` with the running state: IPNo, LGrp, Lay, Col, Ltp, Wid and Attr from
    // w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid and w_Attr as they are now.
    void SetEntAttr(TJwwEntAttr &at) const;
    // Copies all seven fields of `a2` into `a1`.
    void CopyEntAttr(TJwwEntAttr &a1, const TJwwEntAttr &a2) const;
    // The memory that the texts of stored records live in, for a record added without the
    // A_ operations or AppendRecord: Text t(jg.TextMemory()). It is released as a whole by
    // DataInit, DataFree and the destructor, or, while a text made with it (or moved or
    // swapped out of a record) still lives, when the last such text goes (<k207/Text.h>); a
    // record copied out of the model always owns its texts on the heap.
    const Text::allocator_type &TextMemory() const { return textMemory_; }

    // ==== Reading the exchange file ====

    // Reads the exchange file `fn` into a fresh model, line by line in file order; call it
    // once. The encoding comes from the byte-order mark (UTF-8, which sets MojiCode; UTF-16
    // either order), else the ANSI code page (932). Lines that match no rule are ignored, bad
    // numbers read as 0. False, with the model at its defaults, when `fn` is empty, missing, a
    // folder or unreadable. The read buffer's memory is kept for the command lines to come.
    // Always call S_Init right after it, before any command: reading leaves the file's last
    // layer, colour, line type ... in the fields where the writer remembers what it last
    // sent, so without S_Init the commands for the entities that share them are silently
    // left out, and the host draws those entities in whatever it has current.
    bool OpenTempFile(TextView fn);
    // What the last OpenTempFile met besides what it stored (all zero before the first and
    // after one that could not read its file): see TReadReport.
    const TReadReport &ReadReport() const { return readReport_; }

    // ==== Running state ====

    // Resets the writer: its memory of what it last queued back to the defaults (layer group
    // 0, layer 0, colour 1, line type 1, width 0, character kind 1, font "<ＭＳ ゴシック>" ...:
    // WriterMemory, at the end of the class), with all ten force flags set, so the first
    // command of every kind is queued whatever its value. The reader uses the same fields, so
    // S_Init must come right after OpenTempFile (forgetting it loses attribute commands
    // without a sign). The A_ setters and appenders may follow it. The command list is kept.
    void S_Init();

    // ==== Attribute commands ====
    // Each prepares its value (conversion by `mode`, clamping) and queues its line only when
    // its force flag is set or the value differs from the last one it queued; only then does
    // it store the value and clear the flag. `mode` 1: `col`/`ltp` is a short number that
    // ConvCol/ConvLtp turns into a host code (0 or less: the host's current one); any other
    // `mode`: already a host code, used unchanged.

    // "lg" + `lgrp` in upper-case hexadecimal (as unsigned: -1 gives FFFFFFFF); every line
    // it queues forces the next S_Lay, even for the layer that was current.
    void S_LGrp(int32_t lgrp);
    // "ly" + `lay` in upper-case hexadecimal.
    void S_Lay(int32_t lay);
    // "lc" + colour code. A bare colour 10 sends no solid colour, so the next S_SCol is still
    // queued until one has really been sent.
    void S_Col(int32_t col, int32_t mode);
    // "lt" + line-type code.
    void S_Ltp(int32_t ltp, int32_t mode);
    // "lw" + width. Does nothing at all unless the exchange file held a width line (WidF);
    // -1 takes the host's current width (CurWid); below 0 or above 30000 becomes 0.
    void S_Wid(int32_t wid);
    // Character kind `mjs`: 1 to 10 queue "cn" + kind when the kind changes; 0 (free size)
    // queues "cn0 mw mh md col" when the kind or any of the four values changes. A kind
    // outside 0..10 takes the host's current one (and its free sizes and colour when 0), or
    // kind 1 when the host's current kind lies outside 0..10 as well.
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    // "cc" + `mbs`; outside 0..8 becomes 0.
    void S_Mbs(int32_t mbs);
    // The line cn"$ followed by the font name; an empty name or "<>" takes the host's current
    // font (CurFont).
    void S_Font(TextView fnt);
    // "pn" + point colour code (points and marks).
    void S_PCol(int32_t col, int32_t mode);
    // "lc10 " + solid colour value, which also makes the line colour 10; outside
    // 0..0xFFFFFF becomes 0. Queued when the line colour is not 10, the value differs, or
    // either force flag (colour, solid colour) is set.
    void S_SCol(int32_t col);
    // As S_SCol with the value r + 256 g + 65536 b; a component outside 0..255 becomes 0.
    void S_SColRGB(int32_t r, int32_t g, int32_t b);
    // Attribute bits of the next entity, no change tracking: one line per set bit, "z1" (1),
    // "z2" (2), "z3" (4), "z4" (8, left out when 16 is set), "z5" (16); higher bits ignored.
    void S_Attr(int32_t att);
    // The same with the five bits given one by one (true / non-zero sets a bit).
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);
    // "h#" + `s`, always queued.
    void S_Comment(TextView s);
    // "hn" + the area rectangle as read (AreaX1 AreaY1 AreaX2 AreaY2), always queued.
    void S_Area();
    // Packed display colour (red + 256 green + 65536 blue) of a host colour code 1..9 or
    // 101..116; 0 (black) for every other code. Pure lookup.
    int32_t GetColorDisp(int32_t col) const;

    // ==== Entity commands ====
    // Each queues one entity line from its arguments, after the attribute commands the caller
    // queued for it. Degenerate geometry is refused (nothing queued, nothing reported) with
    // the tolerance 1e-10: two points coincide when |dx| < 1e-10 and |dy| < 1e-10; a vector
    // is null when |x| <= 1e-10 and |y| <= 1e-10; a length must be above 1e-10.

    // "x1 y1 x2 y2" (no key); refused when the two points coincide.
    void S_Line(double x1, double y1, double x2, double y2);
    // "pl", always: opens a polyline block; fill it with S_Line and close it with S_PLineEnd.
    void S_PLineStart();
    // "#", always: closes a polyline block. Pairing is not checked.
    void S_PLineEnd();
    // Queues the segment buffer: nothing when empty, a bare S_Line for one segment, else "pl",
    // S_Line for each segment (each refused on its own) and "#". The buffer stays filled.
    void S_PLine();
    // Empties the segment buffer.
    void S_PLineReset();
    // Adds one segment to the buffer; nothing is tested or queued.
    void S_PLineSet(double px1, double py1, double px2, double py2);
    // "pt x y": a point. Never refused.
    void S_Ten(double x, double y);
    // "pt x y bai ang cod": a mark. `cod` outside -7..11 becomes -3; a magnification `bai`
    // with |bai| <= 1e-10 becomes 1. Never refused.
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    // "ci x y r"; refused when `r` is not above 1e-10.
    void S_Circle(double x, double y, double r);
    // "ci x y r sa ea h ka", always seven fields; refused when `r` is not above 1e-10 or
    // |h| <= 1e-10.
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    // A text line: key by `no` ("ch" 0 and any value outside 1..9, "cv", "cs", "cr", "co",
    // "cp", "ct", "ck", "cz", "c2" for 1..9), the four numbers, a blank, a double quote, then
    // `m` unchanged. Refused when (x2, y2) is null or `m` is blank after RemoveBlanks.
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, TextView m);
    // A dimension: "msg", the line "lx1 ly1 lx2 ly2", then "cs" with the text numbers and `m`;
    // a blank `m` gives the line's length rounded to a multiple of 1e-10. Refused (nothing at
    // all queued) when the line's ends coincide or (tx2, ty2) is null.
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, TextView m);
    // "sl x1 y1 x2 y2": a two-point solid; refused when the points coincide.
    void S_Solid2(double x1, double y1, double x2, double y2);
    // "sl" with three points; refused when any two of them coincide.
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    // "sl" with four points in the order given. A degenerate quadrilateral is reduced, first
    // rule first: p1 = p2 gives S_Solid3(p1, p3, p4); p3 = p1 nothing; p4 = p1 S_Solid3(p1,
    // p2, p3); p3 = p2 S_Solid3(p1, p2, p4); p4 = p2 nothing; p4 = p3 S_Solid3(p1, p2, p3).
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    // "sc x y r h ka sa da cod": circular solid C; refused when `r` is not above 1e-10,
    // |h| <= 1e-10, or `cod` is none of 0, 5, 100, -1.
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                  int32_t cod);
    // Despite its name, "se x y r h ka sa da cod": circular solid E; refused as S_SolidC but
    // `cod` must be 0 or 100.
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                  int32_t cod);
    // "so x y r h ka sa da ri": ring solid O; refused when `r` or `ri` is not above 1e-10,
    // `ri` is not below r - 1e-10, or |h| <= 1e-10.
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    // "sg ...": ring solid G, as S_SolidO.
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);

    // ==== Re-emitting the stored entities ====

    // Queues every stored entity in drawing order (EntNo): "bz" first when the input had it,
    // then per entity its layer group, layer, attribute commands, bits and entity command;
    // finally S_LGrp(CurLGrp) and S_Lay(CurLay). Block references (kind 8) are skipped.
    // Overrides, each imposed on every entity it applies to: a1 layer group and a2 layer when
    // 0..15; a3 colour (point colour for points and marks; for solids 10 means S_SCol(a8)),
    // a4 line type, a5 width, a6 text colour (texts then written as free size), a7 "cc" code,
    // each unless -1, which keeps the entity's own value. The tool passes -1 x 7 and 0.
    // Esc held at every 100th entity stops the walk and empties the whole command list
    // (StopJwwGaibu); the closing layer commands still follow. StoppedByEsc tells afterwards.
    void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                  int32_t a7, int32_t a8);
    // As S_EntAll, but the lines of each polyline (CrvNo > 0) are held back and written after
    // everything else, one "pl" ... "#" block per polyline number in ascending order. Esc is
    // also polled once per polyline number.
    void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                   int32_t a7, int32_t a8);
    // True when the last S_EntAll or S_EntAllp was stopped by a held Esc key and so emptied
    // the command list, with all the caller had queued before it ("hd" too): written now, the
    // list makes the host change nothing. False before the first walk and after one that ran
    // to the end; each walk sets it anew. The list cannot tell it: a stopped walk still
    // queues the closing layer commands.
    bool StoppedByEsc() const { return stoppedByEsc_; }
    // Only empties the command list (everything queued so far, by anyone): it stops no walk
    // itself, the walks call it when Esc stops them. The running state and the force flags
    // keep their values, so the next commands are compared with what was queued before it.
    // StoppedByEsc is not changed.
    void StopJwwGaibu();

    // ==== Appending entities in memory ====
    // The setters change the running state as the attribute commands would, but queue
    // nothing and never touch the force flags. Each appender stores one record stamped with
    // the running state (or, in its overload taking `at`, with `at`'s seven attributes) and
    // one EntNo entry; it refuses exactly what its entity command refuses, so every stored
    // record can be written back. The one difference: an arc with |h| <= 1e-10 is stored
    // with he = 1.

    // w_LGrp := lgrp, unchecked.
    void A_LGrp(int32_t lgrp);
    // w_Lay := lay, unchecked.
    void A_Lay(int32_t lay);
    // w_Col := colour code (converted when `mode` is 1); aCol := its display colour.
    void A_Col(int32_t col, int32_t mode);
    // w_Ltp := line-type code (converted when `mode` is 1).
    void A_Ltp(int32_t ltp, int32_t mode);
    // w_Wid := wid; -1 takes CurWid, then outside 0..30000 becomes 0.
    void A_Wid(int32_t wid);
    // Character kind, free sizes and text colour as S_Mjs prepares them; the sizes and colour
    // are stored for every kind. aCol := the colour's display colour.
    void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    // w_Mbs := mbs; outside 0..8 becomes 0.
    void A_Mbs(int32_t mbs);
    // w_Font := fnt; empty or "<>" takes CurFont.
    void A_Font(TextView fnt);
    // w_PtCol := point colour code (converted when `mode` is 1); aCol := its display colour.
    void A_PCol(int32_t col, int32_t mode);
    // w_SlCol := col, outside 0..0xFFFFFF 0; aSCol := GetColorDisp of it.
    void A_SCol(int32_t col);
    // w_SlCol and aSCol := r + 256 g + 65536 b; a component outside 0..255 becomes 0.
    void A_SColRGB(int32_t r, int32_t g, int32_t b);
    // w_Attr := the bits 1, 2, 4, 16 of `att`, and 8 when 16 is not set; others dropped.
    void A_Attr(int32_t att);

    // A line (kind 1, CrvNo 0); refused when the points coincide.
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Line(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2);
    // A point (kind 5) in the point colour w_PtCol (`at.Col` in the overload).
    void A_Ten(double ax, double ay);
    void A_Ten(const TJwwEntAttr &at, double ax, double ay);
    // A mark (kind 6) in the point colour; `acod` outside -7..11 becomes -3, |abai| <= 1e-10
    // becomes 1.
    void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
    void A_Mark(const TJwwEntAttr &at, double ax, double ay, double abai, double aang,
                int32_t acod);
    // A circle (kind 2); refused when `ar` is not above 1e-10.
    void A_Circle(double ax, double ay, double ar);
    void A_Circle(const TJwwEntAttr &at, double ax, double ay, double ar);
    // An arc (kind 3); refused when `ar` is not above 1e-10; |ah| <= 1e-10 stores he = 1.
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Arc(const TJwwEntAttr &at, double ax, double ay, double ar, double asa, double aea,
               double ah, double aka);
    // A text (kind 4) with the character kind, "cc" code and font in force; sizes and colour
    // from Mojisyu for kinds 1..10, else the free sizes. `ano` outside 0..9 stores 0. Refused
    // as S_Text. The overload's `at.Col` replaces the text colour.
    void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, TextView am);
    void A_Text(const TJwwEntAttr &at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                TextView am);
    // A dimension (kind 7): line and text as S_Dim would write them (a blank `m` gives the
    // rounded length). Refused as S_Dim. The overload sets the record's, the line's and the
    // text's attributes from `at`, the text keeping its kind's colour for kinds 1..10.
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, TextView m);
    void A_Dim(const TJwwEntAttr &at, double lx1, double ly1, double lx2, double ly2, double tx1,
               double ty1, double tx2, double ty2, TextView m);
    // Solids of two, three and four points (kinds 9, 10, 11) in the solid colour w_SlCol,
    // refused and reduced as S_Solid2/3/4 (a reduced quadrilateral is stored in EntSld3).
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid2(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid3(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_Solid4(const TJwwEntAttr &at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    // Circular solid C (kind 12, EntSldC), refused as S_SolidC.
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int32_t acod);
    void A_SolidC(const TJwwEntAttr &at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int32_t acod);
    // Circular solid E (kind 13, EntSldE, written as "se"), refused as S_SolidD.
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int32_t acod);
    void A_SolidD(const TJwwEntAttr &at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int32_t acod);
    // Ring solids O and G (kinds 14, 15), refused as S_SolidO.
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidO(const TJwwEntAttr &at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidG(const TJwwEntAttr &at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);

    // ==== Output ====

    // Queues `s` as one command line (a CR or LF inside it is dropped).
    void SendMem(TextView s);
    // Writes the command list over `fn` ("hq" alone when it is empty), each line ended by
    // CR LF: UTF-8 with a byte-order mark when MojiCode is set, else the ANSI code page with
    // "?" for what it cannot represent. Atomic: the new file replaces `fn` whole. On failure
    // `fn` is deleted when it exists. True only when the new file is in place. The list stays.
    bool SaveTempFile(TextView fn);
    // The same bytes as SaveTempFile, atomically, but a failed write leaves whatever is at
    // `fn` untouched: for callers that must change nothing on failure.
    bool WriteCommandFile(TextView fn) const;
    // The bytes SaveTempFile and WriteCommandFile write, whole in memory: for a command file
    // that goes elsewhere than into a file (k207-batch -o - prints it).
    std::string CommandFileBytes() const;
    // How many texts and dimension texts of the drawing order hold a character, in their
    // string or font name, that the command file's encoding cannot hold: written back, each
    // gets "?" in its place. 0 when the command file is written in UTF-8. For a model built in
    // memory; the reader counts a file's own in ReadReport().unrepresentableTexts.
    int32_t UnrepresentableTexts() const;

  private:
    friend struct TJGdataPeek;

    // ---- Running state ----
    // The writer's memory of what it last queued, which the reader also fills as it reads;
    // S_Init puts back a fresh one, these defaults.
    struct WriterMemory {      // NOLINT(bugprone-exception-escape): Text's noexcept move
        bool w_FlgLGrp = true; // force flags: the next command of the kind is queued
        bool w_FlgLay = true;  // whatever its value
        bool w_FlgCol = true;
        bool w_FlgLtp = true;
        bool w_FlgWid = true;
        bool w_FlgMjs = true;
        bool w_FlgMbs = true;
        bool w_FlgFont = true;
        bool w_FlgPCol = true;
        bool w_FlgSCol = true;
        int32_t w_LGrp = 0;                                      // layer group
        int32_t w_Lay = 0;                                       // layer
        int32_t w_Col = 1;                                       // colour number
        int32_t w_Ltp = 1;                                       // line type
        int32_t w_Wid = 0;                                       // line width
        int32_t w_Mjs = 1;                                       // character kind
        double w_MjsW = 2.0;                                     // free-size width
        double w_MjsH = 2.0;                                     // free-size height
        double w_MjsD = 0.0;                                     // free-size spacing
        int32_t w_MjsC = 1;                                      // free-size colour
        int32_t w_Mbs = 0;                                       // the "cc" code 0..8
        Text w_Font{u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>"}; // font name
        int32_t w_PtCol = 1;                                     // point colour
        int32_t w_SlCol = 0;                                     // solid colour value
    };
    // What the reader (and the appenders) keep for the next entity and the open blocks;
    // DataInit puts back a fresh one. Not the writer's: the w_ prefix is that of the whole
    // running state, of which WriterMemory is the other part (the reader fills both, and
    // the appenders stamp records from both).
    struct ReaderState {
        int32_t w_IPNo = 0;      // indexed point for the next entity
        int32_t w_Attr = 0;      // attribute bits for the next entity
        int32_t w_CrvNo = 0;     // number of "pl" lines read so far
        bool w_CrvFl = false;    // a "pl" block is open
        bool w_DimFl = false;    // a "msg" block is open
        bool w_FontBad = false;  // the font name in force met undecodable bytes
        bool w_FontLost = false; // the font name in force holds what the command file cannot
        bool ansiOut = false;    // the command file of this model is written in the ANSI code page
    };
    WriterMemory writer_;
    ReaderState reader_;

    // The memory of the texts of the stored records (font names, strings, block names):
    // released as a whole, so a model of millions of texts is freed in a handful of steps. The
    // destructor and DataInit empty the record arrays before they release it (or, when texts
    // taken out of the model still hold it, leave it to them and take a fresh one).
    Text::allocator_type textMemory_{detail::NewTextArena()};
    bool stoppedByEsc_ = false; // what StoppedByEsc tells
    TReadReport readReport_;    // what ReadReport tells

    // Reader
    struct LineRules; // the rule table and its handlers
    void ReadTempLine(TextView line);
    // Writer
    // True when the command file is written in UTF-8 (with its mark): MojiCode is set, or the
    // ANSI code page is UTF-8 itself. Else it is written in the ANSI code page.
    bool CommandFileInUtf8() const;
    int32_t ConvCol(int32_t col) const;
    int32_t ConvLtp(int32_t ltp) const;
    // What S_Mjs and A_Mjs put in force: `col` converted when `mode` is 1, and a kind
    // outside 0..10 replaced by the host's current one (with its free size when that is 0),
    // or by kind 1 when that lies outside 0..10 too.
    void PrepareMjs(int32_t &mjs, double &mw, double &mh, double &md, int32_t &col,
                    int32_t mode) const;
    // Stamps a text with the text settings in force: line kind `no`, the "cc" code (w_Mbs),
    // the character kind (w_Mjs) with its sizes and colour (those of Mojisyu for kinds 1..10,
    // else the free ones, w_MjsW ... w_MjsC), and the font (w_Font). The reader and the
    // appenders of texts and dimensions share it.
    void StampText(TJwwEntText &t, int32_t no) const;
    void SendAscii(std::string_view line);
    // The entity command and the appender of a kind whose line exchange/EntityLines.h
    // describes: its line, or its record stamped with the running state, with `values` in
    // file order, refused as the description says (EntityLines.cpp).
    template <int32_t Yn, class... V> void QueueEntity(V... values);
    template <int32_t Yn, class... V> void StoreEntity(V... values);
};

} // namespace k207

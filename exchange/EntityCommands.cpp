// Entity commands (placeholder until it lands).
#include "exchange/JwwGaibu.h"

namespace k207 {

void TJGdata::S_Line(double x1, double y1, double x2, double y2) { (void)x1; (void)y1; (void)x2; (void)y2; }
void TJGdata::S_PLineStart() {  }
void TJGdata::S_PLineEnd() {  }
void TJGdata::S_PLine() {  }
void TJGdata::S_PLineReset() {  }
void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) { (void)px1; (void)py1; (void)px2; (void)py2; }
void TJGdata::S_Ten(double x, double y) { (void)x; (void)y; }
void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) { (void)x; (void)y; (void)bai; (void)ang; (void)cod; }
void TJGdata::S_Circle(double x, double y, double r) { (void)x; (void)y; (void)r; }
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) { (void)x; (void)y; (void)r; (void)sa; (void)ea; (void)h; (void)ka; }
void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, TextView m) { (void)no; (void)x1; (void)y1; (void)x2; (void)y2; (void)m; }
void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, TextView m) { (void)lx1; (void)ly1; (void)lx2; (void)ly2; (void)tx1; (void)ty1; (void)tx2; (void)ty2; (void)m; }
void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) { (void)x1; (void)y1; (void)x2; (void)y2; }
void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) { (void)x1; (void)y1; (void)x2; (void)y2; (void)x3; (void)y3; }
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) { (void)x1; (void)y1; (void)x2; (void)y2; (void)x3; (void)y3; (void)x4; (void)y4; }
void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) { (void)x; (void)y; (void)r; (void)h; (void)ka; (void)sa; (void)da; (void)cod; }
void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) { (void)x; (void)y; (void)r; (void)h; (void)ka; (void)sa; (void)da; (void)cod; }
void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) { (void)x; (void)y; (void)r; (void)h; (void)ka; (void)sa; (void)da; (void)ri; }
void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) { (void)x; (void)y; (void)r; (void)h; (void)ka; (void)sa; (void)da; (void)ri; }

} // namespace k207

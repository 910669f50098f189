// mytool, the program of the guide's CMakeLists.txt: builds a drawing in memory with the
// library (every public header of it included) and prints the host commands.
#include <cstdio>
#include <string>
#include <type_traits>

#include <k207/AppendRecord.h>
#include <k207/CommandList.h>
#include <k207/EntityKinds.h>
#include <k207/EraseEntities.h>
#include <k207/Files.h>
#include <k207/ForEachEntity.h>
#include <k207/JwwGaibu.h>
#include <k207/Keyboard.h>
#include <k207/MyFunc.h>
#include <k207/RecordFields.h>
#include <k207/Text.h>
#include <k207/ToolFolder.h>
#include <k207/Utf8.h>
#include <k207/Version.h>

int main() {
    k207::TJGdata jg;
    jg.A_Line(0, 0, 10, 0);
    jg.A_Circle(5, 5, 2.5);
    jg.A_Ten(1, 1);
    if (k207::TJwwEntPnt *point = k207::AppendRecord<k207::kYnPnt>(jg)) {
        point->px = 1; // a record as it stands, filled by the tool
    }
    const int32_t erased = k207::EraseEntities(
        jg, [](const k207::TJwwEntNo &e, const auto &) { return e.yn == k207::kYnPnt; });
    int circles = 0;
    k207::ForEachEntity(jg, [&](const k207::TJwwEntNo &, const auto &record) {
        circles += std::is_same_v<std::decay_t<decltype(record)>, k207::TJwwEntCircle>;
    });
    jg.S_Init();
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    for (int32_t i = 0; i < jg.t_MemN; ++i) {
        std::printf("%s\n", k207::TextToUtf8(jg.t_Mem[i]).c_str());
    }
    int circleFields = 0; // att, cx, cy, cr
    k207::ForEachField<k207::TJwwEntCircle>([&](const auto &) { ++circleFields; });
    std::printf("k207 %s\n", K207_VERSION_STRING);
    const bool noFileError = k207::LastFileError().empty(); // nothing read or written yet
    const bool found = !k207::ToolDir().empty(); // the folder the exchange file would be in
    return K207_VERSION_MAJOR >= 1 && jg.EntN == 2 && erased == 2 && circles == 1 &&
                   jg.t_MemN > 2 && found && circleFields == 4 && noFileError
               ? 0
               : 1;
}

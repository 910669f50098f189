// The helpers of <k207/MyFunc.h> that ask the system: TextToBool (by the user's locale), file
// existence and deletion, and the Esc key. Kept here so that common/ needs no OS.
#include <k207/MyFunc.h>

#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include <k207/Keyboard.h>

namespace k207 {

bool TextToBool(TextView s) {
    static constexpr TextView kTrue[] = {u"T",      u"TR",     u"TRU", u"TRUE",   u"1",
                                         u"\uFF11", u"\u25CB", u"ON",  u"\u771F", u"\u6B63"};
    const Text up = platform::UpperCase(s);
    for (TextView t : kTrue) {
        if (up == t) {
            return true;
        }
    }
    return false;
}

bool FileExistsSafe(TextView fileName) {
    return !fileName.empty() && platform::FileExists(fileName);
}

bool DeleteFileSafe(TextView fileName) {
    return !fileName.empty() && platform::RemoveFile(fileName);
}

bool EscapePressed() {
    return platform::EscapeKeyDown();
}

} // namespace k207

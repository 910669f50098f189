// The tool session (placeholder until it lands).
#include "app/Session.h"

#include "app/ToolPaths.h"

namespace k207 {

WindowSettings OpenDatFile(TextView datFile) {
    (void)datFile;
    return {};
}

bool SaveDatFile(TextView datFile, const WindowSettings& settings) {
    (void)datFile;
    (void)settings;
    return false;
}

void ZeroTextSpacing(TJGdata& jg, bool negativeOnly) {
    (void)jg;
    (void)negativeOnly;
}

void QueueWriteBack(TJGdata& jg, bool negativeOnly, bool groupPolylines, const StatusSink& status) {
    (void)jg;
    (void)negativeOnly;
    (void)groupPolylines;
    (void)status;
}

ToolSession::ToolSession(TextView exePath)
    : ToolDir(ToolDirOf(exePath)), DatFile(DatFileOf(exePath)), TempFile(ToolDir + kExchangeFileName) {}

Text ToolSession::Show() { return {}; }

void ToolSession::Close(bool ok, const WindowSettings& current, const StatusSink& status) {
    (void)ok;
    (void)current;
    (void)status;
    JG.reset();
}

} // namespace k207

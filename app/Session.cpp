// The tool's session between the window's show and close handlers: start-up read of the
// exchange file, and on OK the pass, the write-back and the settings.
#include "app/Session.h"

#include "app/ToolPaths.h"

namespace k207 {

Text BlockReferenceWarning(int32_t count) {
    return u"選択にブロック図形が " + IntToText(count) + u" 個あります（処理対象外）";
}

Text CorrectionStatus(const PassCounts &counts) {
    if (counts.changed == 0) {
        return kStatusNothingToCorrect;
    }
    return u"補正する文字: " + IntToText(counts.changed) + u" 個（任意サイズ文字 " +
           IntToText(counts.freeSize) + u" 個中）";
}

ToolSession::ToolSession(TextView exePath)
    : ToolDir(ToolDirOf(exePath)), DatFile(DatFileOf(exePath)),
      TempFile(ToolDir + kExchangeFileName) {}

Text ToolSession::Show() {
    settings_ = OpenDatFile(DatFile);
    JG = std::make_unique<TJGdata>();
    loaded_ = JG->OpenTempFile(TempFile);
    JG->S_Init();
    warning_.clear();
    if (!loaded_) {
        warning_ = kStatusExchangeUnreadable;
    } else if (JG->EntBlkN > 0) {
        warning_ = BlockReferenceWarning(JG->EntBlkN);
    }
    return warning_;
}

Text ToolSession::StatusLine(bool negativeOnly) const {
    if (!JG) {
        return {};
    }
    if (!warning_.empty()) {
        return warning_;
    }
    return CorrectionStatus(CountTextCorrections(*JG, negativeOnly));
}

void ToolSession::Close(bool ok, const WindowSettings &current, const StatusSink &status) {
    const bool negativeOnly = current.negativeOnly;
    // Without a model read from the host, "hd" would delete the user's selection and draw
    // nothing in its place; leave the exchange file as the host wrote it.
    if (ok && JG && loaded_) {
        QueueWriteBack(*JG, negativeOnly, false, status);
        JG->SaveTempFile(TempFile);
    }
    if (ok) {
        SaveDatFile(DatFile, current);
        settings_ = current;
    }
    JG.reset();
    if (status) {
        status(u"");
    }
}

} // namespace k207

// The tool's session between the window's show and close handlers: start-up read of the
// exchange file, and on OK the pass, the write-back and the settings.
#include "app/Session.h"

#include <algorithm>
#include <string>

#include "app/ToolPaths.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace k207 {

Text BlockReferenceWarning(int32_t count) {
    return u"ＯＫ でブロック図形 " + IntToText(count) + u" 個が削除され、描き直されません";
}

Text BlockReferenceQuestion(int32_t count) {
    const Text n = IntToText(count);
    return u"選択にブロック図形が " + n + u" 個あります。\n\n" +
           u"このまま続けると、CAD は選択した図形をすべて削除してから補正した図形を描き直しますが、"
           u"k207 はブロック図形を描き直せません。ブロック図形 " +
           n + u" 個は図面から削除され、元に戻りません。\n\n" +
           u"続けますか？（「いいえ」でウィンドウに戻ります）";
}

Text CorrectionStatus(const PassCounts &counts) {
    if (counts.changed == 0) {
        return kStatusNothingToCorrect;
    }
    return u"補正する文字: " + IntToText(counts.changed) + u" 個（文字 " + IntToText(counts.texts) +
           u" 個中）";
}

Text WriteFailureMessage(TextView file, TextView reason) {
    return u"JWC_TEMP.TXT に書き込めませんでした。\n\nファイル: " + Text(file) + u"\n理由: " +
           Text(reason) +
           u"\n\n図面は何も変更されていません（選択は削除されず、文字も補正されません）。"
           u"設定も保存していません。";
}

Text WindowFailureMessage(TextView step, TextView reason, uint32_t code) {
    const std::string digits = std::to_string(code);
    return u"k207 のウィンドウを作成できませんでした。\n\n失敗した処理: " + Text(step) +
           u"\n理由: " + Text(reason) + u"（エラー " + Text(digits.begin(), digits.end()) +
           u"）\n\nJWC_TEMP.TXT は CAD が書いたままです。図面は何も変更されません。";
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

int32_t ToolSession::BlockReferencesAtRisk() const {
    return JG && loaded_ ? std::max(JG->EntBlkN, 0) : 0;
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

CloseOutcome ToolSession::Close(bool ok, const WindowSettings &current, const StatusSink &status) {
    CloseOutcome outcome;
    const bool negativeOnly = current.negativeOnly;
    // Without a model read from the host, "hd" would delete the user's selection and draw
    // nothing in its place; leave the exchange file as the host wrote it.
    if (ok && JG && loaded_) {
        QueueWriteBack(*JG, negativeOnly, false, status);
        outcome.written = JG->SaveTempFile(TempFile);
        if (!outcome.written) {
            // The reason of the write itself: deleting a stale file afterwards records none.
            Text reason;
            platform::DecodeAppend(platform::LastFileError(), platform::TextEncoding::Utf8, reason);
            outcome.failure = WriteFailureMessage(TempFile, reason);
        }
    }
    // A run that failed keeps the settings of the last one that worked.
    if (ok && outcome.failure.empty()) {
        SaveDatFile(DatFile, current);
        settings_ = current;
    }
    JG.reset();
    if (status) {
        status(u"");
    }
    return outcome;
}

} // namespace k207

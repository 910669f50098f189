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

Text UndecodableTextWarning(int32_t count) {
    return u"ＯＫ で文字 " + IntToText(count) + u" 個が文字化けしたまま書き戻されます";
}

Text UnrepresentableTextWarning(int32_t count) {
    return u"ＯＫ で文字 " + IntToText(count) + u" 個の一部が「?」になって書き戻されます";
}

Text DataLossWarning(int32_t blocks, int32_t undecodable, int32_t unrepresentable) {
    const int32_t texts = undecodable + unrepresentable;
    if (blocks > 0 && texts > 0) {
        return u"ＯＫ でブロック図形 " + IntToText(blocks) + u" 個が消え、文字 " +
               IntToText(texts) + u" 個が化けます";
    }
    if (blocks > 0) {
        return BlockReferenceWarning(blocks);
    }
    if (undecodable > 0 && unrepresentable > 0) {
        return u"ＯＫ で文字 " + IntToText(texts) + u" 個が化けて書き戻されます";
    }
    if (undecodable > 0) {
        return UndecodableTextWarning(undecodable);
    }
    return unrepresentable > 0 ? UnrepresentableTextWarning(unrepresentable) : Text();
}

Text UndrawnNote(const UndrawnCounts &counts) {
    if (counts.Total() == 0) {
        return {};
    }
    struct Group {
        int32_t UndrawnCounts::*count;
        const char16_t *name;
    };
    constexpr Group kGroups[] = {
        {&UndrawnCounts::lines, u"線"},        {&UndrawnCounts::circles, u"円"},
        {&UndrawnCounts::arcs, u"円弧"},       {&UndrawnCounts::texts, u"文字"},
        {&UndrawnCounts::dimensions, u"寸法"}, {&UndrawnCounts::solids, u"ソリッド"},
    };
    Text kinds;
    for (const Group &g : kGroups) {
        if (counts.*g.count > 0) {
            kinds +=
                (kinds.empty() ? u"" : u"・") + Text(g.name) + u" " + IntToText(counts.*g.count);
        }
    }
    return u"描き直せない図形: " + IntToText(counts.Total()) + u" 個（" + kinds + u"）";
}

namespace {

// A message box's lines are broken here, at phrase ends, each within kMessageColumns display
// columns (20 full-width characters): at 96 DPI, in the narrowest box a system draws and in a
// monospaced fallback font, no such line is broken again, so no word is cut in two.
constexpr int32_t kMessageColumns = 40;

int32_t Columns(TextView s) {
    int32_t n = 0;
    for (const char16_t c : s) {
        n += IsHalfWidth(c) ? 1 : 2;
    }
    return n;
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// "label value" on one line when it fits, else the value on lines of its own, broken after a
// path separator where it is too long for one. A folder name longer than a line is cut
// where the line is full (a surrogate pair kept whole), and its separator always keeps a
// character of the name with it: the box is never left to break the line itself, which put
// the separator alone on a line.
Text Field(TextView label, TextView value) {
    if (Columns(label) + 1 + Columns(value) <= kMessageColumns) {
        return Text(label) + u" " + Text(value);
    }
    Text out(label);
    Text line;
    const auto flush = [&] {
        out += u"\n" + line;
        line.clear();
    };
    std::size_t from = 0;
    while (from < value.size()) {
        std::size_t end = value.find_first_of(u"\\/", from);
        end = end == TextView::npos ? value.size() : end + 1;
        TextView piece = value.substr(from, end - from);
        if (!line.empty() && Columns(line) + Columns(piece) > kMessageColumns) {
            flush();
        }
        while (Columns(piece) > kMessageColumns) {
            std::size_t take = 0;
            for (int32_t cols = 0; take < piece.size(); ++take) {
                cols += IsHalfWidth(piece[take]) ? 1 : 2;
                if (cols > kMessageColumns) {
                    break;
                }
            }
            if (piece.size() - take == 1 && IsSeparator(piece.back())) {
                --take; // the separator goes with the name's last character
            }
            if (SurrogateKind(piece[take - 1]) == 1) {
                --take; // a lead surrogate goes with its trail
            }
            line = Text(piece.substr(0, take));
            flush();
            piece = piece.substr(take);
        }
        line += piece;
        from = end;
    }
    return out + u"\n" + line;
}

} // namespace

Text BlockReferenceQuestion(int32_t count) {
    const Text n = IntToText(count);
    return u"選択にブロック図形が " + n + u" 個あります。\n\n" +
           u"このまま続けると、CAD は選択した図形を\n"
           u"すべて削除してから、補正した図形を\n"
           u"描き直しますが、k207 はブロック図形を\n"
           u"描き直せません。\n"
           u"ブロック図形 " +
           n + u" 個は図面から\n削除され、元に戻りません。\n\n" +
           u"続けますか？\n（「いいえ」でウィンドウに戻ります）";
}

Text UndecodableTextQuestion(int32_t count, bool looksLikeUtf8) {
    Text q = u"JWC_TEMP.TXT の文字 " + IntToText(count) + u" 個に、\n" +
             u"文字コードを読めない部分があります。\n\n" +
             u"このまま続けると、その部分を「?」に\n"
             u"した文字が書き戻され、\n"
             u"元の文字には戻りません。\n\n";
    if (looksLikeUtf8) {
        q += u"JWC_TEMP.TXT は BOM のない UTF-8 の\n"
             u"ようです。BOM のないファイルは\n"
             u"Shift-JIS として読みます。\n\n";
    }
    return q + u"続けますか？\n（「いいえ」でウィンドウに戻ります）";
}

Text UnrepresentableTextQuestion(int32_t count) {
    return u"JWC_TEMP.TXT の文字 " + IntToText(count) + u" 個に、\n" +
           u"Shift-JIS にない文字があります。\n"
           u"k207 は、UTF-16 の JWC_TEMP.TXT も\n"
           u"Shift-JIS で書き戻します。\n\n"
           u"このまま続けると、その文字を「?」に\n"
           u"した文字が書き戻され、\n"
           u"元の文字には戻りません。\n\n"
           u"続けますか？\n（「いいえ」でウィンドウに戻ります）";
}

Text CorrectionStatus(const PassCounts &counts) {
    if (counts.changed == 0) {
        return kStatusNothingToCorrect;
    }
    return u"補正する文字: " + IntToText(counts.changed) + u" 個（文字 " + IntToText(counts.texts) +
           u" 個中）";
}

Text WriteFailureMessage(TextView file, TextView reason) {
    return u"JWC_TEMP.TXT に書き込めませんでした。\n\n" + Field(u"ファイル:", file) + u"\n" +
           Field(u"理由:", reason) +
           u"\n\n図面は何も変更されていません\n"
           u"（選択は削除されず、\n文字も補正されません）。\n"
           u"設定も保存していません。";
}

Text WindowFailureMessage(TextView step, TextView reason, uint32_t code) {
    const std::string digits = std::to_string(code);
    return u"ウィンドウを作成できませんでした。\n\n" + Field(u"失敗した処理:", step) + u"\n" +
           Field(u"理由:",
                 Text(reason) + u"（エラー " + Text(digits.begin(), digits.end()) + u"）") +
           u"\n\nJWC_TEMP.TXT は CAD が書いたままです。\n図面は何も変更されません。";
}

ToolSession::ToolSession(TextView exePath)
    : ToolDir(ToolDirOf(exePath)), DatFile(DatFileOf(exePath)),
      TempFile(ToolDir + kExchangeFileName) {}

Text ToolSession::Show() {
    settings_ = OpenDatFile(DatFile);
    JG = std::make_unique<TJGdata>();
    const bool read = JG->OpenTempFile(TempFile);
    JG->S_Init();
    // A file of another format, or bytes that mean nothing, gave an empty model: written
    // back, "hd" alone would delete the selection and draw nothing.
    loaded_ = read && !JG->ReadReport().nothingRead;
    if (!read) {
        warning_ = kStatusExchangeUnreadable;
    } else if (!loaded_) {
        warning_ = kStatusNothingReadable;
    } else {
        warning_ = DataLossWarning(BlockReferencesAtRisk(), UndecodableTextsAtRisk(),
                                   UnrepresentableTextsAtRisk());
    }
    undrawn_ = loaded_ ? CountUndrawn(*JG) : UndrawnCounts{};
    return warning_;
}

int32_t ToolSession::BlockReferencesAtRisk() const {
    return JG && loaded_ ? std::max(JG->EntBlkN, 0) : 0;
}

int32_t ToolSession::UndecodableTextsAtRisk() const {
    return JG && loaded_ ? JG->ReadReport().undecodableTexts : 0;
}

int32_t ToolSession::UnrepresentableTextsAtRisk() const {
    return JG && loaded_ ? JG->ReadReport().unrepresentableTexts : 0;
}

std::vector<Text> ToolSession::OkQuestions() const {
    std::vector<Text> questions;
    if (const int32_t texts = UndecodableTextsAtRisk(); texts > 0) {
        questions.push_back(UndecodableTextQuestion(texts, JG->ReadReport().looksLikeUtf8));
    }
    if (const int32_t texts = UnrepresentableTextsAtRisk(); texts > 0) {
        questions.push_back(UnrepresentableTextQuestion(texts));
    }
    if (const int32_t blocks = BlockReferencesAtRisk(); blocks > 0) {
        questions.push_back(BlockReferenceQuestion(blocks));
    }
    return questions;
}

Text ToolSession::StatusLine(const PassOptions &options) const {
    if (!JG) {
        return {};
    }
    Text line = !warning_.empty() ? warning_ : CorrectionStatus(CountTextCorrections(*JG, options));
    if (const Text note = UndrawnNote(undrawn_); !note.empty()) {
        line += u"／" + note;
    }
    return line;
}

std::vector<Text> ToolSession::StatusLines() const {
    static_assert(kPassOptions.size() < 8, "a few options: every setting of them is tried");
    std::vector<Text> lines;
    for (uint32_t setting = 0; setting < (1u << kPassOptions.size()); ++setting) {
        PassOptions options;
        for (std::size_t i = 0; i < kPassOptions.size(); ++i) {
            options.*kPassOptions[i].member = (setting >> i & 1u) != 0;
        }
        lines.push_back(StatusLine(options));
    }
    return lines;
}

CloseOutcome ToolSession::Close(bool ok, const WindowSettings &current, const StatusSink &status) {
    CloseOutcome outcome;
    // Without a model read from the host, "hd" would delete the user's selection and draw
    // nothing in its place; leave the exchange file as the host wrote it.
    if (ok && JG && loaded_) {
        // Stopped, the list holds no "hd" and no entity: written as it is, it makes the host
        // change nothing, which the window then says.
        outcome.stopped = !QueueWriteBack(*JG, {.pass = current.options}, status).complete;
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

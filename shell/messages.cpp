/*
 * Message boxes and small shell helpers. Every box except ShowAdminNotice and ShowAlreadyRunning
 * goes through Ask, which beeps when sounds are on, captions the box with the attention line, pads
 * the text and picks the icon. The public wrappers turn the answer into a bool or an index. The
 * other helpers copy a file, turn database errors and other exceptions into texts to show, and run
 * a reference write only in network mode with a database open or targeted.
 */
#include "shell/messages.h"
#include "core/base/file_rights.h"
#include "core/storage/safe_file.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/log/logging.h"

#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/program_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {
const QString kPad(15, QLatin1Char(' '));

// UI line 15 "Внимание" is the caption of every box.
QString CaptionLine() { return UiLine(UiLineId::Attention); }
bool SoundsOn() { return TheSettings().IspolZvuk; }

// Picture 0 of the image list is the information sign, 1 the question sign.
MsgAnswer Ask(const QString& text, bool warning, MsgButtons buttons, int picture) {
    if (SoundsOn())
        Dialogs().beep(warning ? BeepKind::Warning : BeepKind::Information);
    MessageRequest r;
    r.caption = CaptionLine();
    r.text = PadMessage(text);
    r.buttons = buttons;
    r.imageIndex = picture;
    // Picture 0 gets a warning or an information icon by the flag; any other picture gets the
    // question icon.
    if (picture == 0)
        r.icon = warning ? MsgIcon::Warning : MsgIcon::Information;
    else
        r.icon = MsgIcon::Question;
    return Dialogs().message(r);
}
} // namespace

QString PadMessage(const QString& text) { return kPad + text + kPad; }

void ShowInfo(const QString& text, bool warning) { Ask(text, warning, MsgButtons::Ok, 0); }

bool ConfirmOkCancel(const QString& text, bool warning) {
    return Ask(text, warning, MsgButtons::OkCancel, 1) == MsgAnswer::Ok;
}

bool ConfirmYesNo(const QString& text, bool warning) {
    return Ask(text, warning, MsgButtons::YesNo, 1) == MsgAnswer::Yes;
}

// Yes gives 0, No gives 1, and Cancel or any other answer gives 2.
int AskYesNoCancel(const QString& text, bool warning) {
    switch (Ask(text, warning, MsgButtons::YesNoCancel, 1)) {
    case MsgAnswer::Yes: return 0;
    case MsgAnswer::No: return 1;
    default: return 2;
    }
}

void ClickBeep() {
    if (SoundsOn())
        Dialogs().beep(BeepKind::Information);
}

void ShowAdminNotice() {
    // Beeps whatever the sound setting is, unlike Ask.
    Dialogs().beep(BeepKind::Warning);
    MessageRequest r;
    r.caption = CaptionLine();
    r.text = PadMessage(UiLine(889)); // "Для нормальной работы программы…"
    r.buttons = MsgButtons::Ok;
    r.icon = MsgIcon::Warning;
    r.imageIndex = 1;
    Dialogs().message(r);
}

void ShowAlreadyRunning() {
    MessageRequest r;
    // No caption, and plain text.
    r.text = PadMessage(QStringLiteral("Программа уже запущена")) + QLatin1Char('\r');
    r.buttons = MsgButtons::Ok;
    r.plain = true;
    Dialogs().message(r);
}

bool CopyFileShell(const QString& source, const QString& target) {
    // Refuses empty paths and a source longer than 4096 characters.
    if (source.isEmpty() || source.size() > 4096 || target.isEmpty())
        return false;
    QString to = target;
    // A folder as the target means a file of the source's name inside that folder.
    if (QFileInfo(target).isDir())
        to = QDir(target).filePath(QFileInfo(source).fileName());
    // Copying a file onto itself is refused. Canonical paths are empty for files that don't exist,
    // so when neither file exists this also returns false.
    if (QFileInfo(to).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return false;
    // The chosen file, as it is; the copy written whole or not at all, and
    // never through a link at the target's name.
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    // Owner-only inside the program folder, world-readable elsewhere.
    return TryWriteFileAtomic(to, bytes, InProgramFolder(to) ? kOwnerOnly : kWorldReadable);
}

QString DbErrorText(const DbError& e) {
    switch (e.kind()) {
    case DbErrorKind::Connection: return ProgramText(ProgramTextId::DbNoLink);
    case DbErrorKind::Conflict: return ProgramText(ProgramTextId::DbConflict);
    case DbErrorKind::Refused: return ProgramText(ProgramTextId::DbRefused);
    case DbErrorKind::Duplicate: return ProgramText(ProgramTextId::DbDuplicate);
    case DbErrorKind::Other: break;
    }
    // Other, and any kind not listed, gets the generic failure text.
    return ProgramText(ProgramTextId::DbFailed);
}

void ShowDbError(const char* what, const DbError& e) {
    qCWarning(lcDb).noquote() << what << "stopped by the database:" << e.detail();
    ShowInfo(DbErrorText(e), true);
}

QString ActionErrorText(const char* what, const std::exception& e) {
    // Database errors are logged with their detail and shown by kind; any other exception is shown
    // with its own what() text.
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        qCWarning(lcDb).noquote() << what << "stopped by the database:" << db->detail();
        return DbErrorText(*db);
    }
    qWarning("%s stopped: %s", what, e.what());
    return QString::fromUtf8(e.what());
}

void ShowActionError(const char* what, const std::exception& e) { ShowInfo(ActionErrorText(what, e), true); }

// Returns true without writing when not in network mode, or when there is neither an open database
// nor a target. It returns false only when write throws a std::exception, which is then shown;
// other exceptions pass through.
bool WriteReferenceChange(const char* what, const std::function<void()>& write) {
    // A link that is down at this moment is no reason to skip the write: the
    // statement opens it again, or fails and the change is told as not made.
    if (!IsNetworkMode() || !(IsDatabaseOpen() || DatabaseTargetSet()))
        return true;
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        ShowActionError(what, e);
    }
    return false;
}

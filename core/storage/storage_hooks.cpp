/*
 * Keeps one process-wide hook table and a per-run set of files already reported, and turns storage
 * problems and payment notices into text that is logged and then passed to the hooks.
 * ReportUnreadableFile and KeepIfUnreadable share that set, so a file named by either is not
 * reported again by the other. ResetStorageHooks empties the hooks and the set and forgets the
 * files kept untouched, which brings the whole file back to its start state.
 */
#include "core/storage/storage_hooks.h"

#include "core/base/program_state.h"
#include "core/base/paths.h"
#include "core/storage/network_load.h"
#include "core/storage/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstring>

namespace {
// The unreadable files already reported in this run.
QSet<QString>& ReportedFiles() {
    // The keys are absolute paths, so the same file reached through two different spellings counts
    // as one entry.
    static QSet<QString> files;
    return files;
}
KAVIO_PROGRAM_STATE_BY(files, ResetStorageHooks);
} // namespace

StorageHooks& GetStorageHooks() {
    static StorageHooks hooks;
    return hooks;
}
KAVIO_PROGRAM_STATE_BY(hooks, ResetStorageHooks);

void ResetStorageHooks() {
    // A default StorageHooks holds only empty std::function members, and every caller tests a hook
    // before calling it, so each hook falls back to its default behaviour.
    GetStorageHooks() = StorageHooks{};
    ReportedFiles().clear();
    ForgetKeptFiles();
}
KAVIO_PROGRAM_RESET(ResetStorageHooks, kResetRankCore + 93);

TDateTime StorageServerNow() { return NetLoad().ServerNow(); }

void ReportStorageProblem(const QString& text) {
    qCWarning(lcStorage).noquote() << text;
    const StorageHooks& h = GetStorageHooks();
    // With no ShowProblem installed, the log line above is the only trace of the problem.
    if (h.ShowProblem)
        h.ShowProblem(text);
}

QString UnreadableFileText(const QString& path, const QString& copy) {
    const QString name = QFileInfo(path).fileName();
    const QString head = QStringLiteral("Файл %1 не удалось прочитать, его данные не загружены.").arg(name);
    if (copy.isEmpty())
        return head + QStringLiteral(" Сохранить копию файла не удалось.");
    return head + QStringLiteral(" Копия файла сохранена: %1").arg(QDir::toNativeSeparators(copy));
}

void ReportUnreadableFile(const QString& path, const QString& copy) {
    // The key is made absolute so that a relative and an absolute path to one file are reported
    // only once.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (ReportedFiles().contains(key))
        return;
    ReportedFiles().insert(key);
    ReportStorageProblem(UnreadableFileText(path, copy));
}

void ReportPaymentNotice(const PaymentNoticeInfo& n) {
    const QString name = QFileInfo(n.path).fileName();
    QString text;
    switch (n.what) {
    case PaymentNotice::JournalUnreadable:
    case PaymentNotice::PaidPendingUnreadable:
    case PaymentNotice::ReturnsPendingUnreadable: text = UnreadableFileText(n.path, n.copy); break;
    case PaymentNotice::CardMayBeCharged:
        text = QStringLiteral("Оплата счёта №%1 (столик %2) прервана во время оплаты картой.")
                   .arg(n.nchek)
                   .arg(n.table + 1);
        break;
    case PaymentNotice::FinishedCheckReceipt:
        text = QStringLiteral("Оплата счёта №%1 (столик %2) прервана и записана при запуске.")
                   .arg(n.nchek)
                   .arg(n.table + 1);
        break;
    }
    qCWarning(lcStorage).noquote() << "payment notice" << int(n.what) << name << n.copy << "table" << n.table << "check"
                                   << n.nchek << "sum" << n.sum;
    const StorageHooks& h = GetStorageHooks();
    // ShowPaymentNotice takes precedence and gets the whole notice. The text built above is used
    // only when falling back to ShowProblem.
    if (h.ShowPaymentNotice)
        h.ShowPaymentNotice(n);
    else if (h.ShowProblem)
        h.ShowProblem(text);
}

bool KeepIfUnreadable(const QString& path) {
    const FileProbe probe = ProbeFile(path);
    // Missing and readable files go through normal reading and writing. Any other probe state (a
    // link, not a regular file, or an error) is kept.
    if (probe.state == FileState::Missing || probe.state == FileState::Readable)
        return false;
    // The file is kept untouched on every call, but the report below happens only once per path.
    KeepUntouched(path);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (!ReportedFiles().contains(key)) {
        ReportedFiles().insert(key);
        // Links and non-regular files get a fixed reason. Any other state is described by strerror
        // of the probe's errno.
        const QString why = probe.state == FileState::Link ? QStringLiteral("символическая ссылка")
                            : probe.state == FileState::NotRegular ? QStringLiteral("не обычный файл")
                                                                   : QString::fromLocal8Bit(std::strerror(probe.error));
        ReportStorageProblem(QStringLiteral("Файл %1 не удалось прочитать (%2, владелец %3). Файл оставлен как есть "
                                            "и не будет перезаписан.")
                                 .arg(QFileInfo(path).fileName(), why, UserName(probe.owner)));
    }
    return true;
}

// An empty ExeDir means the program folder is unset.
bool ProgramFolderSet() { return !ThePaths().ExeDir.isEmpty(); }

QString ProgramFolderUnsetReason() { return QStringLiteral("the program folder is not set"); }

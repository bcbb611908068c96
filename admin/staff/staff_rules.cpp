/*
 * Holds the staff-list rules that run without the screen, all working on TheModel().ListOB. The
 * shared StaffState keeps the last sort column and direction between header clicks. Entry checks,
 * sorting, reordering and row colours each read or change that list in place. Photo storing copies
 * a scaled picture into the picture folder through a temporary file. The table overview finds a
 * worker's orders among the shown tables by ID or by name.
 */
#include "admin/staff/staff_rules.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/picture_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// One StaffState for the whole program, made on first use; ResetStaffState replaces its contents
// with the defaults (no sort column, ascending).
StaffState& TheStaffState() {
    static StaffState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetStaffState);

void ResetStaffState() { TheStaffState() = StaffState{}; }

// Checks run in order and stop at the first refusal: an empty name (after trimming), then a role
// outside 0..3, then a clash with another worker. uiLine stays 0 when all pass.
StaffCheck CheckStaffEntry(const QString& typedName, int role, const QString& typedCode, int skip) {
    StaffCheck r;
    if (typedName.trimmed().isEmpty()) {
        r.uiLine = 112;
        r.message = UiLine(112); // "Отсутствует ФИО работника."
        return r;
    }
    if (role < 0 || role > 3) {
        r.uiLine = 113;
        r.message = UiLine(113); // "Не указана должность работника."
        return r;
    }
    // name and code are filled only once the first two checks pass, so a refusal of 112 or 113
    // leaves them empty.
    r.name = SanitizeSqlText(typedName);
    r.code = DigitsOnly(typedCode);
    const QString upper = r.name.toUpper();
    const auto& staff = TheModel().ListOB;
    // The row at `skip` is left out so a worker being changed does not clash with itself. Names
    // clash regardless of case; an empty code never clashes, so several workers may have no code.
    for (int i = 0; i < int(staff.size()); ++i) {
        if (i == skip)
            continue;
        const AListOB& ob = *staff[size_t(i)];
        if (ob.Naim_OB.toUpper() == upper || (!r.code.isEmpty() && r.code == ob.Parol)) {
            r.uiLine = 114;
            // Adding separates the clashing name with " - ", changing with a single blank; both
            // name the first clashing worker found.
            r.message = skip < 0 ? UiLine(UiLineId::WorkerOrPassword) + QStringLiteral(" - ") + ob.Naim_OB +
                                       QStringLiteral(" - ") + UiLine(UiLineId::AlreadyInList)
                                 : UiLine(UiLineId::WorkerOrPassword) + QStringLiteral(" ") + ob.Naim_OB +
                                       QStringLiteral(" ") + UiLine(UiLineId::AlreadyInList);
            return r;
        }
    }
    return r;
}

// Only columns 1 and 2 sort. Clicking column 1 twice gives ascending, then descending; switching
// to column 2 starts ascending again. stable_sort keeps workers with equal keys in their current
// order.
bool SortStaff(int column) {
    auto& staff = TheModel().ListOB;
    if (staff.empty() || (column != 1 && column != 2))
        return false;
    StaffState& st = TheStaffState();
    st.StaffSortDescending = column == st.StaffSortColumn ? !st.StaffSortDescending : false;
    st.StaffSortColumn = column;
    const auto& roles = TheModel().RoleNames;
    auto key = [&](const AListOB& ob) {
        // Otvets above 3 takes the name of role 3, so the RoleNames lookup stays within its first
        // four entries.
        return column == 1 ? ob.Naim_OB.toUpper() : roles[std::min<size_t>(ob.Otvets, 3)].toUpper();
    };
    std::stable_sort(staff.begin(), staff.end(), [&](const auto& a, const auto& b) {
        const int c = QString::compare(key(*a), key(*b), Qt::CaseInsensitive);
        return st.StaffSortDescending ? c > 0 : c < 0;
    });
    return true;
}

bool MoveStaff(int from, int to) { return MoveRecord(TheModel().ListOB, from, to); }

// With colours in use, the colour comes from the first worker of the same name in the list.
// Otherwise, in IfBO mode, it comes from the settings by role, with roles above 3 using the fourth
// colour.
TColor StaffRowColor(int row, bool coloursTicked) {
    const Settings& s = TheSettings();
    const auto& staff = TheModel().ListOB;
    if (row < 0 || row >= int(staff.size()))
        return 0;
    const AListOB& ob = *staff[size_t(row)];
    if (s.IspCvOf || coloursTicked) {
        for (const auto& other : staff)
            if (other->Naim_OB == ob.Naim_OB)
                return other->Color;
        return 0;
    }
    if (s.IfBO) {
        const TColor byRole[4] = {s.CvK2, s.CvB2, s.CvO2, s.CvKs2};
        return byRole[std::min<int>(ob.Otvets, 3)];
    }
    return 0;
}

namespace {

// An absolute path is used as given; anything else is reduced to its file name and looked for in
// the picture folder. An empty name gives an empty path.
QString SourcePathOf(const QString& chosen) {
    const QString native = QDir::fromNativeSeparators(chosen.trimmed());
    if (QFileInfo(native).isAbsolute())
        return native;
    // A bare name lies in the picture folder.
    const QString bare = BareFileName(native);
    return bare.isEmpty() ? QString() : ThePaths().FotoDirBS + bare;
}

// The target is always the picture folder plus the bare file name, so "D:/pics/a.jpg" and "a.jpg"
// both aim at the same file.
QString TargetOf(const QString& chosen) {
    const QString bare = BareFileName(QDir::fromNativeSeparators(chosen.trimmed()));
    return bare.isEmpty() ? QString() : ThePaths().FotoDirBS + bare;
}

// A missing file never counts as the same, so a missing source never matches an existing target.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists())
        return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

bool StaffPhotoWouldReplace(const QString& chosen) {
    const QString source = SourcePathOf(chosen);
    const QString target = TargetOf(chosen);
    return !target.isEmpty() && QFileInfo::exists(target) && !SameFile(source, target);
}

QString StoreStaffPhoto(const QString& chosen) {
    const QString source = SourcePathOf(chosen);
    const QString target = TargetOf(chosen);
    if (source.isEmpty() || target.isEmpty() || !QFileInfo::exists(source))
        return {};
    // The folder is created before writing, so the first photo can be stored when the folder does
    // not exist yet.
    QDir().mkpath(ThePaths().FotoDir);
    // The scaled copy goes to a file of its own first: the chosen file (which
    // may be the target itself) is read before anything is replaced.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    bool written = false;
    // A zero-size result counts as a failed scale, and the existing target is left untouched.
    if (ResizeJpegFile(source, temp, 600) && QFileInfo(temp).size() > 0) {
        const bool had = QFile::exists(target);
        if (had) {
            // Replace by renaming the old file aside first, so a failed
            // rename leaves it in place.
            const QString old = target + QStringLiteral(".old");
            QFile::remove(old);
            if (QFile::rename(target, old)) {
                written = QFile::rename(temp, target);
                if (written)
                    QFile::remove(old);
                else
                    QFile::rename(old, target);
            }
        } else {
            written = QFile::rename(temp, target);
        }
    }
    // Removes any leftover temporary file after a failed scale or a failed rename.
    QFile::remove(temp);
    // A copy that was not written keeps the photo only when the chosen file
    // is the target itself; another file of that name is not this photo.
    if (written || (SameFile(source, target) && QFileInfo::exists(target)))
        return BareFileName(target);
    return {};
}

// In network mode a worker with ID above 0 matches only by ID. Otherwise an order with an empty
// name matches nobody, and names match after trimming.
bool OrderOfWorker(const AListStol& order, const AListOB& worker) {
    if (IsNetworkMode() && worker.ID > 0)
        return order.ID_OB == worker.ID;
    return !order.Naim_OB.isEmpty() && order.Naim_OB.trimmed() == worker.Naim_OB.trimmed();
}

// Example: table 3 holding four orders, with this worker on orders 1 and 3, adds "3.1  3.3  ". A
// worker on all four adds "3  ".
QString WorkerTablesList(const AListOB& worker) {
    const QString indent(15, u' ');
    QString text = indent;
    int entries = 0;
    auto entry = [&](const QString& e) {
        // The break goes in before the 16th, 31st and later entries, never after the last one.
        if (entries > 0 && entries % 15 == 0)
            text += QStringLiteral("\r\n\r\n") + indent;
        text += e + QStringLiteral("  ");
        ++entries;
    };
    const auto& tables = TheModel().ListStolK;
    // KolStolik is clamped to between 0 and the number of tables, so a setting larger than the
    // model does not index past its end.
    const int shown = std::clamp<int>(TheSettings().KolStolik, 0, int(tables.size()));
    for (int t = 0; t < shown; ++t) {
        const auto& orders = tables[size_t(t)]->PLStol;
        std::vector<int> mine;
        for (int z = 0; z < int(orders.size()); ++z)
            if (OrderOfWorker(*orders[size_t(z)], worker))
                mine.push_back(z);
        if (mine.empty())
            continue;
        if (mine.size() == 1 || mine.size() == orders.size()) {
            entry(QString::number(t + 1));
        } else {
            for (int z : mine)
                entry(QString::number(t + 1) + QStringLiteral(".") + QString::number(z + 1));
        }
    }
    return entries == 0 ? QString() : text;
}

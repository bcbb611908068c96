/*
 * Keeps the cook-station list in the model and enforces its rules without any widgets.
 * StationState holds the printer, sort column and last folders that the panel code sets and reads
 * between calls. CheckStationEntry must pass before AddStation or SaveStation, which both fill the
 * record through the same Fill helper and mark it changed. DeleteStation detaches dishes from the
 * removed ID before erasing it.
 */
#include "admin/stations/station_rules.h"

#include "core/base/program_state.h"
#include "core/base/file_rights.h"

#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

StationState& TheStationState() {
    static StationState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetStationState);

// Assigning a default-built state also clears SortColumn to -1, so the next header click always
// sorts ascending.
void ResetStationState() { TheStationState() = StationState{}; }

qint32 NextStationId() {
    qint32 top = 0;
    for (const auto& k : TheModel().ListKuh)
        top = std::max(top, k->ID);
    // IDs grow by five from the current highest: an empty list gives 5, and IDs {5, 20} give 25.
    // Deleting the highest lets its ID be handed out again.
    return top + 5;
}

StationCheck CheckStationEntry(const QString& typedName, int skip) {
    StationCheck r;
    if (typedName.trimmed().isEmpty()) {
        r.uiLine = 492;
        r.message = UiLine(UiLineId::NoResponsible);
        return r;
    }
    // A name that is only characters the sanitizer drops gets the same refusal as an empty one.
    r.name = SanitizeSqlText(typedName);
    if (r.name.isEmpty()) {
        r.uiLine = 492;
        r.message = UiLine(UiLineId::NoResponsible);
        return r;
    }
    const auto& list = TheModel().ListKuh;
    for (int i = 0; i < int(list.size()); ++i) {
        if (i == skip)
            continue;
        // The clash test ignores case, so "Grill" clashes with "GRILL". When saving, `skip` lets
        // the station keep its own name.
        if (list[size_t(i)]->Povar.compare(r.name, Qt::CaseInsensitive) == 0) {
            r.uiLine = 142;
            r.message =
                UiLine(UiLineId::Responsible) + u' ' + list[size_t(i)]->Povar + u' ' + UiLine(UiLineId::AlreadyInList);
            return r;
        }
    }
    return r;
}

bool StationColoursOn(bool coloursTicked) { return TheSettings().IspCvKuh || coloursTicked; }

namespace {
void Fill(AListKuh& k, const StationEntry& e, bool coloursTicked) {
    k.Povar = SanitizeSqlText(e.name);
    // Without colours the station is stored as white, whatever the colour editor holds.
    k.Color = StationColoursOn(coloursTicked) ? e.color : TColor(16777215);
    k.Parol = DigitsOnly(e.password);
    k.Printr = TheStationState().PrinterKuh;
    k.FilChk = SanitizeSqlText(e.templateFile);
    k.Izm = true;
}
} // namespace

int AddStation(const StationEntry& entry, bool coloursTicked) {
    auto k = std::make_unique<AListKuh>();
    k->ID = NextStationId();
    k->IDbd = 0;
    Fill(*k, entry, coloursTicked);
    TheModel().ListKuh.push_back(std::move(k));
    return int(TheModel().ListKuh.size()) - 1;
}

void SaveStation(int index, const StationEntry& entry, bool coloursTicked) {
    auto& list = TheModel().ListKuh;
    if (index < 0 || index >= int(list.size()))
        return;
    Fill(*list[size_t(index)], entry, coloursTicked);
}

AListKuh DeleteStation(int index) {
    auto& list = TheModel().ListKuh;
    if (index < 0 || index >= int(list.size()))
        return {};
    // A copy is taken before erase so that the caller still gets the ID and IDbd.
    AListKuh removed = *list[size_t(index)];
    for (const auto& tip : TheModel().ListTip)
        for (const auto& dish : tip->Bludi)
            if (dish->OtvKuh == removed.ID) {
                dish->OtvKuh = 0;
                // Blud_Izm marks each detached dish as changed so that it is written out again.
                dish->Blud_Izm = true;
            }
    list.erase(list.begin() + index);
    return removed;
}

bool SortStations(int column) {
    auto& list = TheModel().ListKuh;
    if (list.empty() || column < 1 || column > 4)
        return false;
    StationState& st = TheStationState();
    // A click on the same column flips the order, and any other column starts ascending. For
    // example, clicking column 1 twice gives ascending then descending, and clicking column 2 next
    // gives ascending.
    st.SortDescending = column == st.SortColumn ? !st.SortDescending : false;
    st.SortColumn = column;
    auto key = [column](const AListKuh& k) {
        switch (column) {
        case 1: return k.Povar.toUpper();
        case 2: return k.Parol.toUpper();
        case 3: return k.Printr.toUpper();
        default: return k.FilChk.toUpper();
        }
    };
    const bool down = st.SortDescending;
    // stable_sort keeps the current order of stations whose keys are equal.
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        const int c = QString::compare(key(*a), key(*b));
        return down ? c > 0 : c < 0;
    });
    return true;
}

bool MoveStation(int from, int to) { return MoveRecord(TheModel().ListKuh, from, to); }

QString PasswordMask(const QString& password) { return QString(password.size(), u'*'); }

TColor StationRowColor(int row, bool coloursTicked) {
    const auto& list = TheModel().ListKuh;
    if (!StationColoursOn(coloursTicked) || row < 0 || row >= int(list.size()))
        return 0;
    // The colour comes from the first station with this name, which is not always the row itself.
    const QString& name = list[size_t(row)]->Povar;
    for (const auto& k : list)
        if (k->Povar == name)
            return k->Color;
    return 0;
}

QString CopyStationTemplate(const QString& chosenPath) {
    const QFileInfo source(chosenPath);
    if (chosenPath.isEmpty() || !source.isFile())
        return {};
    const QString name = SanitizeSqlText(BareFileName(source.fileName()));
    if (name.isEmpty())
        return {};
    QDir().mkpath(ThePaths().FotoDir);
    const QString target = ThePaths().FotoDirBS + name;
    // If a file with that name is already in the folder, it is kept and its name is still
    // returned. Only a newly copied file gets OwnerOnlyInProgramFolder.
    if (!QFileInfo::exists(target)) {
        if (!QFile::copy(source.absoluteFilePath(), target))
            return {};
        OwnerOnlyInProgramFolder(target);
    }
    return name;
}

QString KitchenSoundName(const QString& chosenPath) {
    const QFileInfo f(chosenPath);
    const QString folder = QDir::cleanPath(f.absolutePath());
    if (folder.compare(QDir::cleanPath(ThePaths().ExeDir), Qt::CaseInsensitive) == 0)
        return f.fileName();
    return f.absoluteFilePath();
}

QString KitchenSoundFolder(const QString& current) {
    const QString name = QDir::fromNativeSeparators(current.trimmed());
    if (name.isEmpty() || !name.contains(u'/'))
        return ThePaths().ExeDir;
    return QFileInfo(name).absolutePath();
}

KitchenEnables KitchenPageEnables(const KitchenTicks& t) {
    KitchenEnables e;
    e.ColorKuh = t.IspCvKuh && t.SpisKuh;
    e.StationPassword = t.IspCvKuhPar && t.SpisKuh;
    e.ReadyMarks = t.OtmKuh;
    e.RowColours = t.BPrimK;
    e.CloseMessage = t.ZakrZak && t.Network;
    e.NotClosing = t.ZakrZak;
    // Leave rule 2 falls back to 0 whenever the "not closing" choice is disabled.
    e.ZakRZakK = (!e.NotClosing && t.ZakRZakK == 2) ? 0 : t.ZakRZakK;
    // The sound controls are enabled only while CheckBox_ZvukKuh is unticked.
    e.SoundFiles = !t.ZvukKuh;
    return e;
}

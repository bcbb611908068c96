#include "core/db/reference_db.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/safe_file.h"
#include "core/text/numbers.h"
#include "core/settings/money.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

struct RefState {
    ReferenceHooks hooks;
    std::unordered_map<qint32, qint32> typePoz; // POZ of each loaded dish type
    std::unordered_map<qint32, qint32> dishPoz; // POZ of each loaded dish
};

RefState& RS() {
    static RefState state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetReferenceState);

const QString kCardColumns =
    QStringLiteral("ID, DATS, DAT_IZM, FIO, ADRES, EMAIL, FOTO, TEL, KOD, SKIDKA, DR, AVANS, SUMMA, UTOGSM, RAS");

quint8 ToByte(qint32 v, qint32 max = 255) { return quint8(std::clamp(v, 0, max)); }

void EnsurePictureFolder() { QDir().mkpath(ThePaths().FotoDir); }

QString PicturePath(const QString& bareName) { return ThePaths().FotoDirBS + bareName; }

// Where a row's picture or template name goes in the picture folder; a name
// that is not a bare file name is cleared and the path is empty.
QString PicturePathOrClear(QString& name) {
    const QString bare = PictureFileName(name);
    if (bare.isEmpty()) {
        name.clear();
        return {};
    }
    return PicturePath(bare);
}

// The blob `column` of the row `id` of `table` (empty when there is none).
QByteArray ReadBlob(const QString& table, const QString& column, qint32 id) {
    DbQuery q(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ID=") +
              SqlInt(id));
    q.execFirst();
    const QByteArray blob = q.blobField(column);
    q.finish();
    return blob;
}

bool LooksLikeJpeg(const QByteArray& b) {
    return b.size() > 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}
bool LooksLikePng(const QByteArray& b) { return b.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); }

// The picture rule of staff, card holders and flags: only when the name is
// longer than 4 characters and no such file is in the picture folder, the
// blob is read; 100 bytes or less clears the name, a larger picture of the
// expected kind is saved under it. An unusable name or picture clears it.
void FetchPicture(QString& name, const QString& table, const QString& column, qint32 id, bool png) {
    if (name.size() <= 4)
        return;
    const QString path = PicturePathOrClear(name);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    const QByteArray blob = ReadBlob(table, column, id);
    if (blob.size() <= 100 || !(png ? LooksLikePng(blob) : LooksLikeJpeg(blob))) {
        name.clear();
        return;
    }
    if (!TryWriteFileAtomic(path, blob, kOwnerOnly))
        name.clear();
}

void SetFileTime(const QString& path, TDateTime t) {
    if (t <= 9999)
        return;
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(FromDateTime(t), QFileDevice::FileModificationTime);
}

// A ticket or receipt template from a row into the picture folder, with the
// row's template time as the file's time. An unusable name is cleared.
void FetchTemplate(QString& name, const QString& table, qint32 id, TDateTime time, bool onlyWhenOlder) {
    if (name.isEmpty())
        return;
    const QString path = PicturePathOrClear(name);
    if (path.isEmpty())
        return;
    if (onlyWhenOlder) {
        const QFileInfo info(path);
        if (info.exists() && (time <= 9999 || ToDateTime(info.lastModified()) >= time))
            return;
    }
    const QByteArray blob = ReadBlob(table, QStringLiteral("FCHEK"), id);
    if (blob.isEmpty())
        return; // nothing stored: an existing file is better than an empty one
    if (TryWriteFileAtomic(path, blob, kOwnerOnly))
        SetFileTime(path, time);
}

// Runs one step of the load; a failure is reported and the step's old list
// stays (the step replaces its list only at its end). The kind of the first
// database failure goes to `failure`.
template <class F>
bool Step(const char* what, F&& f, std::optional<DbErrorKind>& failure) {
    try {
        f();
        return true;
    } catch (const DbError& e) {
        qWarning("Loading %s from the database failed: %s", what, qPrintable(e.detail()));
        if (!failure)
            failure = e.kind();
    } catch (const std::exception& e) {
        qWarning("Loading %s from the database failed: %s", what, e.what());
    } catch (...) {
        qWarning("Loading %s from the database failed", what);
    }
    return false;
}

// One row of a catalogue; a row that cannot be used is skipped.
template <class F>
void Row(const char* what, F&& f) {
    try {
        f();
    } catch (const DbError& e) {
        qWarning("A row of %s was skipped: %s", what, qPrintable(e.detail()));
    } catch (const std::exception& e) {
        qWarning("A row of %s was skipped: %s", what, e.what());
    }
}

// Every row of `sql` into a new list, `fill` setting a record from the current
// row. With `skipWhat`, a row that cannot be used is skipped (Row); without
// it, a failed row ends the step and the old list stays.
template <class T, class F>
OwnedList<T> ReadRows(const QString& sql, F&& fill, const char* skipWhat = nullptr) {
    OwnedList<T> list;
    DbQuery q(sql);
    q.exec();
    while (q.next()) {
        auto read = [&] {
            auto rec = std::make_unique<T>();
            fill(*rec, q);
            list.push_back(std::move(rec));
        };
        if (skipWhat)
            Row(skipWhat, read);
        else
            read();
    }
    q.finish();
    return list;
}

// The place a record of position `poz` takes in a list kept in POZ order.
template <class T>
qsizetype PlaceByPoz(const OwnedList<T>& list, const std::unordered_map<qint32, qint32>& poz, qint32 p) {
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        const auto it = poz.find(list[i]->ID);
        if (it != poz.end() && it->second > p)
            return i;
    }
    return qsizetype(list.size());
}

template <class T>
std::unique_ptr<T> TakeById(OwnedList<T>& list, qint32 id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it && (*it)->ID == id) {
            std::unique_ptr<T> r = std::move(*it);
            list.erase(it);
            return r;
        }
    }
    return nullptr;
}

// The dish columns a load reads: everything but the picture blobs, which are
// read one by one and only for a picture whose cache file is missing.
const QString kDishColumns = QStringLiteral(
    "BLUDO.ID, BLUDO.ID_TIP, BLUDO.POZ, BLUDO.NAZVA, BLUDO.SHTRIH, BLUDO.PORC, BLUDO.EDIZM, BLUDO.CENA, "
    "BLUDO.CENAZAKUP, BLUDO.KOLSLR, BLUDO.OTV, BLUDO.OTVKUH, BLUDO.NOTSKID, BLUDO.POSTSKID, BLUDO.OBZMODIF, "
    "BLUDO.BESKON, BLUDO.VKL, BLUDO.SIZEB, BLUDO.SIZES, BLUDO.SIZEM, BLUDO.RASSH, BLUDO.DAT_IZM, BLUDO.UDAL_DT, "
    "EDIZM.NAME, EDIZM.IDED");

QString DishSelect() {
    return QStringLiteral("select ") + kDishColumns +
           QStringLiteral(" from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED");
}

// The menu replaced: the shown-dish aliases would point at freed dishes.
void ForgetShownDishes() { TheModel().ListBlVid.clear(); }

void LoadStations() {
    auto list = ReadRows<AListKuh>(
        QStringLiteral("select ID, NAME, COL, PASW, PRINTER, NCHEK, DCHEK from KUH where") + EstablishmentFilter() +
            QStringLiteral("(UDAL_DT is null) order by POZ"),
        [](AListKuh& k, const DbQuery& q) {
            k.ID = q.intField(QStringLiteral("ID"));
            k.IDbd = k.ID;
            k.Povar = q.textField(QStringLiteral("NAME"));
            k.Color = TColor(q.int64Field(QStringLiteral("COL")));
            k.Parol = q.textField(QStringLiteral("PASW"));
            k.Printr = q.textField(QStringLiteral("PRINTER"));
            k.FilChk = q.textField(QStringLiteral("NCHEK"));
            k.Izm = false;
            FetchTemplate(k.FilChk, QStringLiteral("KUH"), k.ID, q.realField(QStringLiteral("DCHEK")), false);
        },
        "stations");
    TheModel().ListKuh.swap(list);
}

void LoadUnits() {
    auto list = ReadRows<AListEdIzm>(
        QStringLiteral("select NAME, min(IDED) as MID FROM EDIZM where (NAME is not null) group by NAME order by NAME"),
        [](AListEdIzm& u, const DbQuery& q) {
            u.ID_ED = q.intField(QStringLiteral("MID"));
            u.Naim_ED = q.textField(QStringLiteral("NAME"));
        });
    TheModel().ListEdIzm.swap(list);
}

void LoadModifiers() {
    auto list =
        ReadRows<AListModif>(QStringLiteral("select ID, MODIF from MODIFT where (UDAL_DT is null) order by POZ"),
                             [](AListModif& m, const DbQuery& q) {
                                 m.ID = q.intField(QStringLiteral("ID"));
                                 m.Modif = q.textField(QStringLiteral("MODIF"));
                             });
    TheModel().ListModif.swap(list);
}

void LoadStaff() {
    auto list = ReadRows<AListOB>(
        QStringLiteral("select ID, NAME, OTV, COL, PASW, FOTO, POZ from OB where ") + TheDbGlobals().ZavedFilterSql +
            QStringLiteral(" and (UDAL_DT is null) and ((OTV<4) or (OTV is null)) order by POZ"),
        [](AListOB& ob, const DbQuery& q) {
            ob.ID = q.intField(QStringLiteral("ID"));
            ob.Naim_OB = q.textField(QStringLiteral("NAME"));
            ob.Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
            ob.Color = TColor(q.int64Field(QStringLiteral("COL")));
            ob.Parol = q.textField(QStringLiteral("PASW"));
            ob.Foto = q.textField(QStringLiteral("FOTO"));
            ob.Izm = false;
            if (!TheSettings().FotoBD)
                FetchPicture(ob.Foto, QStringLiteral("OB"), QStringLiteral("FOTOB"), ob.ID, false);
        },
        "staff");
    TheModel().ListOB.swap(list);
}

void LoadRemovalReasons() {
    auto list = ReadRows<AListPrimUdalBl>(
        QStringLiteral("select PRIM, min(ID) as MID FROM UDALBL where (PRIM is not null) group by PRIM order by PRIM"),
        [](AListPrimUdalBl& r, const DbQuery& q) {
            r.ID = q.intField(QStringLiteral("MID"));
            r.Prim = q.textField(QStringLiteral("PRIM"));
        });
    TheModel().ListPrimUdalBl.swap(list);
}

void LoadDiscountSteps() {
    auto list = ReadRows<NarSkidStep>(QStringLiteral("select ID, SUMMA, SKIDKA from NARSKID where ID_ZAVED=") +
                                          SqlInt(TheSettings().CurZavedId) + QStringLiteral(" and (UDAL_DT is null)"),
                                      [](NarSkidStep& st, const DbQuery& q) {
                                          st.ID = q.intField(QStringLiteral("ID"));
                                          st.SUMMA = q.realField(QStringLiteral("SUMMA"));
                                          st.SKIDKA = ToByte(q.intField(QStringLiteral("SKIDKA")), 100);
                                          st.Izm = false;
                                      });
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->SUMMA < b->SUMMA; });
    TheModel().ListNarSkid.swap(list);
    if (RS().hooks.discountStepsLoaded)
        RS().hooks.discountStepsLoaded(int(TheModel().ListNarSkid.size()));
}

void RefreshFunctionKeyDishes() {
    for (auto& line : TheModel().ListBlF) {
        if (!line || line->ID <= 0)
            continue;
        // A dish deleted since the key was bound leaves the key.
        DbQuery q(QStringLiteral("select ID, NAZVA, PORC, EDIZM.NAME, CENA, CENAZAKUP, OTV, OTVKUH, NOTSKID, POSTSKID "
                                 "from BLUDO left join EDIZM on bludo.edizm=EDIZM.IDED where BLUDO.ID=") +
                  SqlInt(line->ID) + QStringLiteral(" and (BLUDO.UDAL_DT is null)"));
        if (q.execFirst()) {
            line->Naim = q.textField(QStringLiteral("NAZVA"));
            line->Naim_nBl = line->Naim;
            line->EdIzm = q.textField(QStringLiteral("NAME"));
            line->Porc = q.realField(QStringLiteral("PORC"));
            line->Cena = RoundMoney(q.realField(QStringLiteral("CENA")));
            line->CenaKalk = Round2(q.realField(QStringLiteral("CENAZAKUP")));
            line->Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
            line->OtvKuh = q.intField(QStringLiteral("OTVKUH"));
            line->NotSkid = q.intField(QStringLiteral("NOTSKID")) != 0;
            line->PostSkid = ToByte(q.intField(QStringLiteral("POSTSKID")), 100);
        } else {
            InitOrderLine(*line);
        }
        q.finish();
    }
}

void LoadReservations() {
    auto list = ReadRows<AListBron>(QStringLiteral("select ID, STOL, DAT, PRODLZ, KGOST, PRIM from BRON where ") +
                                        TheDbGlobals().ZavedFilterSql,
                                    [](AListBron& b, const DbQuery& q) {
                                        b.ID = q.intField(QStringLiteral("ID"));
                                        b.Stol = q.intField(QStringLiteral("STOL"));
                                        b.DatVrem = q.realField(QStringLiteral("DAT"));
                                        b.Prodolz = ToByte(q.intField(QStringLiteral("PRODLZ")));
                                        b.KGost = ToByte(q.intField(QStringLiteral("KGOST")));
                                        b.Prim = q.textField(QStringLiteral("PRIM"));
                                    });
    TheModel().ListBron.swap(list);
}

void LoadHallLayout() {
    const QSize screen = RS().hooks.screenSize ? RS().hooks.screenSize() : QSize();
    DbQuery q(QStringLiteral("select STOL, LEFTT, TOP, WIDTH, HEIGHT from NAZNOB where ") +
              TheDbGlobals().ZavedFilterSql);
    q.exec();
    auto& tables = TheModel().ListStolK;
    while (q.next()) {
        const qint32 stol = q.intField(QStringLiteral("STOL"));
        if (stol < 0 || stol >= qint32(tables.size()) || !tables[stol]) {
            qWarning("A hall-layout row for table index %d was skipped", stol);
            continue;
        }
        AListStolK& t = *tables[stol];
        qint32 left = q.intField(QStringLiteral("LEFTT"));
        qint32 top = q.intField(QStringLiteral("TOP"));
        if (left < 0 || (screen.isValid() && left >= screen.width()))
            left = 0;
        if (top < 0 || (screen.isValid() && top >= screen.height()))
            top = 0;
        t.Left = left;
        t.Top = top;
        t.Width = std::max(30, q.intField(QStringLiteral("WIDTH")));
        t.Height = std::max(30, q.intField(QStringLiteral("HEIGHT")));
    }
    q.finish();
}

QString MailingText(const QString& sql) {
    DbQuery q(sql);
    q.execFirst();
    const QString text = q.textField(QStringLiteral("RAST"));
    q.finish();
    return text;
}

void LoadMailingTexts() {
    const QString news = MailingText(QStringLiteral("select RAST from RASSIL where ID=(select MAX(ID) from RASSIL)"));
    const QString birthday = MailingText(QStringLiteral("select RAST from RASSIL where ID=1"));
    const QString weekAhead = MailingText(QStringLiteral("select RAST from RASSIL where ID=2"));
    TheSettings().RassilTekst = news;
    TheSettings().RassilTekstDR = birthday;
    TheSettings().RassilTekstDR7 = weekAhead;
}

void LoadMenuLanguages() {
    auto list = ReadRows<AListMYzik>(
        QStringLiteral("select ID, NAME, NFLAG, NCHEK, DCHEK from MYZIK where ") + TheDbGlobals().ZavedFilterSql +
            QStringLiteral(" and (UDAL_DT is null) order by ID"),
        [](AListMYzik& y, const DbQuery& q) {
            y.ID = q.intField(QStringLiteral("ID"));
            y.IDbd = y.ID;
            y.Name = q.textField(QStringLiteral("NAME"));
            y.Flag = q.textField(QStringLiteral("NFLAG"));
            y.Chek = q.textField(QStringLiteral("NCHEK"));
            y.Izm = false;
            FetchPicture(y.Flag, QStringLiteral("MYZIK"), QStringLiteral("FLAG"), y.ID, true);
            FetchTemplate(y.Chek, QStringLiteral("MYZIK"), y.ID, q.realField(QStringLiteral("DCHEK")), true);
        },
        "menu languages");
    TheModel().ListMYzik.swap(list);
}

void LoadTranslations() {
    auto list = ReadRows<AListMYBl>(
        QStringLiteral("select MYBLUDO.ID_MY, MYBLUDO.NAZVA as MYBL, BLUDO.NAZVA as BL from MYZIK left join "
                       "MYBLUDO on MYZIK.ID=MYBLUDO.ID_MY left join BLUDO on MYBLUDO.ID_BL=BLUDO.ID where MYZIK.") +
            TheDbGlobals().ZavedFilterSql + QStringLiteral(" and (MYZIK.UDAL_DT is null)"),
        [](AListMYBl& t, const DbQuery& q) {
            t.ID = q.intField(QStringLiteral("ID_MY"));
            t.Name_Bl = q.textField(QStringLiteral("BL"));
            t.Name_MY = q.textField(QStringLiteral("MYBL"));
        });
    TheModel().ListMYBl.swap(list);
}

void LoadEstablishments() {
    auto list = ReadRows<AListZav>(QStringLiteral("select ID, ZAVED, PREDPR, INN, ADR from ZAVED order by ID"),
                                   [](AListZav& z, const DbQuery& q) {
                                       z.ID = q.intField(QStringLiteral("ID"));
                                       z.ZAVED = q.textField(QStringLiteral("ZAVED"));
                                       z.PREDPR = q.textField(QStringLiteral("PREDPR"));
                                       z.INN = q.textField(QStringLiteral("INN"));
                                       z.ADR = q.textField(QStringLiteral("ADR"));
                                   });
    TheModel().ListZav.swap(list);
    if (RS().hooks.establishmentsLoaded)
        RS().hooks.establishmentsLoaded(int(TheModel().ListZav.size()));
}

void LoadCurrentEstablishment() {
    DbQuery q(QStringLiteral("select * from ZAVED where ID=") + SqlInt(TheSettings().CurZavedId));
    if (!q.execFirst())
        return;
    Settings& s = TheSettings();
    s.Name_Zavd = q.textField(QStringLiteral("ZAVED"));
    s.Name_Firm = q.textField(QStringLiteral("PREDPR"));
    s.INN_Zavd = q.textField(QStringLiteral("INN"));
    s.Adr_Zavd = q.textField(QStringLiteral("ADR"));
    s.Dolz1 = q.textField(QStringLiteral("DOLZ1"));
    s.FIO1 = q.textField(QStringLiteral("FIO1"));
    s.Dolz2 = q.textField(QStringLiteral("DOLZ2"));
    s.FIO2 = q.textField(QStringLiteral("FIO2"));
    s.Dolz3 = q.textField(QStringLiteral("DOLZ3"));
    s.FIO3 = q.textField(QStringLiteral("FIO3"));
    q.finish();
}

} // namespace

ReferenceHooks& RefHooks() { return RS().hooks; }

void ResetReferenceState() { RS() = RefState{}; }
KAVIO_PROGRAM_RESET(ResetReferenceState, kResetRankCore + 90);

QString PictureFileName(const QString& storedName) {
    if (storedName.isEmpty() || storedName.contains(u'/') || storedName.contains(u'\\') || storedName.contains(u':'))
        return {};
    const QString bare = BareFileName(storedName);
    return bare == storedName ? bare : QString();
}

QByteArray ReadDishPicture(qint32 dishId, QChar sizeClass) {
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return {};
    PrepareServerAccess();
    return ReadBlob(QStringLiteral("BLUDO"), QStringLiteral("FOTO") + c, dishId);
}

DishPictureInfo ReadDishPictureInfo(qint32 dishId, QChar sizeClass) {
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return {};
    PrepareServerAccess();
    DbQuery q(QStringLiteral("select SIZE") + c + QStringLiteral(", RASSH from BLUDO where ID=") + SqlInt(dishId));
    DishPictureInfo info;
    if (q.execFirst()) {
        info.size = q.int64Field(QStringLiteral("SIZE") + c);
        info.extension = q.textField(QStringLiteral("RASSH"));
    }
    q.finish();
    return info;
}

void TakeDishOffSaleInDb(qint32 dishId) {
    PrepareServerAccess();
    // The change time goes with the switch, so the incremental menu refresh
    // of the other workstations sees it.
    DbQuery q(QStringLiteral("update BLUDO set VKL=null, DAT_IZM=:f0 where ID=") + SqlInt(dishId));
    q.setReal(0, ServerNow());
    q.exec();
    q.finish();
}

bool EstablishmentExists(qint32 id) {
    DbQuery q(QStringLiteral("select ID from ZAVED where ID=") + SqlInt(id));
    const bool found = q.execFirst();
    q.finish();
    return found;
}

void ReadDishTypeRow(AListTip& type, const DbQuery& q) {
    type.ID = q.intField(QStringLiteral("ID"));
    type.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    type.Tip_Isp = q.intField(QStringLiteral("VKL")) != 0;
    type.Naim_Tip = q.textField(QStringLiteral("NAZVA"));
    type.N_Yarl = ToByte(q.intField(QStringLiteral("YARL")));
    type.Tip_Izm = false;
    type.IzmPozBl = false;
}

void ReadDishRow(AListBl& dish, const DbQuery& q) {
    InitNewDish(dish, false);
    dish.ID = q.intField(QStringLiteral("ID"));
    dish.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    dish.Blud_Isp = q.intField(QStringLiteral("VKL")) != 0;
    dish.Naim_Bl = q.textField(QStringLiteral("NAZVA"));
    dish.Naim_nBl = dish.Naim_Bl;
    dish.Strih = q.textField(QStringLiteral("SHTRIH"));
    dish.Porciy = Round3(q.realField(QStringLiteral("PORC")));
    dish.Naim_ED = q.textField(QStringLiteral("NAME"));
    dish.ID_ED = q.intField(QStringLiteral("IDED"));
    dish.Cena = RoundMoney(q.realField(QStringLiteral("CENA")));
    dish.CenaKalk = Round2(q.realField(QStringLiteral("CENAZAKUP")));
    dish.KolSL = q.realField(QStringLiteral("KOLSLR"));
    dish.Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
    dish.OtvKuh = q.intField(QStringLiteral("OTVKUH"));
    dish.NotSkid = q.intField(QStringLiteral("NOTSKID")) != 0;
    dish.PostSkid = ToByte(q.intField(QStringLiteral("POSTSKID")), 100);
    dish.ObzModif = q.intField(QStringLiteral("OBZMODIF")) != 0;
    dish.Beskon = q.intField(QStringLiteral("BESKON")) != 0;
    dish.Foto.clear();
    if (!TheSettings().FotoBD && RS().hooks.dishPhoto) {
        const qint64 size = q.hasField(QStringLiteral("SIZES")) ? q.int64Field(QStringLiteral("SIZES")) : -1;
        dish.Foto = RS().hooks.dishPhoto(dish, size, q.textField(QStringLiteral("RASSH")));
    }
    const Settings& s = TheSettings();
    if (s.IspStopList && s.StopListBl == 1 && dish.Blud_Isp && dish.KolSL <= 0 && !dish.Beskon) {
        dish.Blud_Isp = false;
        dish.Blud_Izm = true;
    }
}

void LoadMenu() {
    PrepareServerAccess();
    const TDateTime t = ServerNow();
    if (!EstablishmentExists(TheSettings().CurZavedId))
        return; // nothing to load for an unknown establishment: the menu stays
    std::unordered_map<qint32, qint32> typePoz;
    std::unordered_map<qint32, qint32> dishPoz;
    auto types =
        ReadRows<AListTip>(QStringLiteral("select ID, DAT_IZM, VKL, NAZVA, YARL, POZ from TIP where") +
                               EstablishmentFilter() + QStringLiteral("(UDAL_DT is null) and POZ>0 order by POZ"),
                           [&](AListTip& type, const DbQuery& q) {
                               ReadDishTypeRow(type, q);
                               typePoz[type.ID] = q.intField(QStringLiteral("POZ"));
                           });
    for (auto& type : types) {
        type->Bludi = ReadRows<AListBl>(
            DishSelect() + QStringLiteral(" where ID_TIP=") + SqlInt(type->ID) +
                QStringLiteral(" and (BLUDO.UDAL_DT is null) order by BLUDO.POZ"),
            [&](AListBl& dish, const DbQuery& q) {
                ReadDishRow(dish, q);
                dishPoz[dish.ID] = q.intField(QStringLiteral("POZ"));
            },
            "dishes");
    }
    ForgetShownDishes();
    TheModel().ListTip.swap(types);
    RS().typePoz.swap(typePoz);
    RS().dishPoz.swap(dishPoz);
    TheDbGlobals().MenuStamp = t;
}

void RefreshMenuSince(TDateTime since) {
    const QString s = SqlReal(since);
    // The stamp moves only once every change was read: a refresh cut short
    // keeps the old one, so the next refresh reads the same changes again
    // (each is applied in place, so reading one twice does no harm).
    const TDateTime t = ServerNow();
    auto& tips = TheModel().ListTip;
    auto& typePoz = RS().typePoz;
    auto& dishPoz = RS().dishPoz;
    // Once a type or dish was taken out, put in or moved, the shown-dish
    // aliases may point at freed dishes: they are dropped on every way out,
    // also when a later read fails.
    struct Structural {
        bool changed = false;
        ~Structural() {
            if (changed)
                ForgetShownDishes();
        }
    } shape;
    bool& structural = shape.changed;

    {
        DbQuery q(QStringLiteral("select ID from TIP where") + EstablishmentFilter() +
                  QStringLiteral("POZ>0 and UDAL_DT>=") + s);
        q.exec();
        while (q.next()) {
            const qint32 id = q.intField(QStringLiteral("ID"));
            if (TakeById(tips, id)) {
                typePoz.erase(id);
                structural = true;
            }
        }
        q.finish();
    }
    {
        DbQuery q(QStringLiteral("select * from TIP where") + EstablishmentFilter() +
                  QStringLiteral("(UDAL_DT is null) and POZ>0 and DAT_IZM>=") + s + QStringLiteral(" order by POZ"));
        q.exec();
        while (q.next()) {
            const qint32 id = q.intField(QStringLiteral("ID"));
            const qint32 poz = q.intField(QStringLiteral("POZ"));
            std::unique_ptr<AListTip> type = TakeById(tips, id);
            if (!type)
                type = std::make_unique<AListTip>();
            ReadDishTypeRow(*type, q);
            typePoz.erase(id);
            const qsizetype at = PlaceByPoz(tips, typePoz, poz);
            typePoz[id] = poz;
            tips.insert(tips.begin() + at, std::move(type));
            structural = true;
        }
        q.finish();
    }
    auto findType = [&](qint32 id) -> AListTip* {
        for (auto& t : tips)
            if (t && t->ID == id)
                return t.get();
        return nullptr;
    };
    {
        DbQuery q(
            QStringLiteral("select TIP.ID as IDT, BLUDO.ID from BLUDO left join TIP on BLUDO.ID_TIP=TIP.ID where") +
            EstablishmentFilter() + QStringLiteral("BLUDO.UDAL_DT>=") + s);
        q.exec();
        while (q.next()) {
            AListTip* type = findType(q.intField(QStringLiteral("IDT")));
            const qint32 id = q.intField(QStringLiteral("ID"));
            if (type && TakeById(type->Bludi, id)) {
                dishPoz.erase(id);
                structural = true;
            }
        }
        q.finish();
    }
    {
        DbQuery q(
            QStringLiteral("select TIP.ID as IDT, ") + kDishColumns +
            QStringLiteral(
                " from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED left join TIP on BLUDO.ID_TIP=TIP.ID where") +
            EstablishmentFilter() + QStringLiteral("(BLUDO.UDAL_DT is null) and BLUDO.DAT_IZM>=") + s +
            QStringLiteral(" order by BLUDO.POZ"));
        q.exec();
        while (q.next()) {
            Row("dishes", [&] {
                AListTip* type = findType(q.intField(QStringLiteral("IDT")));
                if (!type)
                    return; // dishes of types that are not loaded are ignored
                const qint32 id = q.intField(QStringLiteral("ID"));
                const qint32 poz = q.intField(QStringLiteral("POZ"));
                // A dish moved to another type leaves its old one.
                std::unique_ptr<AListBl> dish;
                for (auto& t : tips)
                    if (!dish)
                        dish = TakeById(t->Bludi, id);
                if (!dish)
                    dish = std::make_unique<AListBl>();
                ReadDishRow(*dish, q);
                dishPoz.erase(id);
                const qsizetype at = PlaceByPoz(type->Bludi, dishPoz, poz);
                dishPoz[id] = poz;
                type->Bludi.insert(type->Bludi.begin() + at, std::move(dish));
                structural = true;
            });
        }
        q.finish();
    }
    TheDbGlobals().MenuStamp = t;
}

void ReadCardClientRow(AListKlSkid& h, const DbQuery& q) {
    h.ID = q.intField(QStringLiteral("ID"));
    h.DatS = q.realField(QStringLiteral("DATS"));
    h.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    h.FIO = q.textField(QStringLiteral("FIO"));
    h.Adres = q.textField(QStringLiteral("ADRES"));
    h.Foto = q.textField(QStringLiteral("FOTO"));
    h.Tel = q.textField(QStringLiteral("TEL"));
    h.Email = q.textField(QStringLiteral("EMAIL"));
    h.Kod = q.textField(QStringLiteral("KOD"));
    h.Skidka = ToByte(q.intField(QStringLiteral("SKIDKA")), 100);
    h.DR = q.intField(QStringLiteral("DR"));
    h.Avans = q.realField(QStringLiteral("AVANS"));
    h.Summa = q.realField(QStringLiteral("SUMMA"));
    h.UtogSm = q.realField(QStringLiteral("UTOGSM"));
    h.DatRas = q.intField(QStringLiteral("RAS"));
    h.Izm = false;
    if (!TheSettings().FotoBD)
        FetchPicture(h.Foto, QStringLiteral("KLSKID"), QStringLiteral("FOTOB"), h.ID, false);
}

void LoadCardClients() {
    EnsurePictureFolder();
    PrepareServerAccess();
    const TDateTime t = ServerNow();
    if (!EstablishmentExists(TheSettings().CurZavedId))
        return;
    auto list = ReadRows<AListKlSkid>(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where") +
                                          EstablishmentIdFilter() + QStringLiteral("(UDAL_DT is null)"),
                                      ReadCardClientRow, "card holders");
    TheModel().ListKlSkid.swap(list);
    TheDbGlobals().CardStamp = t;
}

bool ReloadCardClientByCode(const QString& code) {
    if (code.isEmpty())
        return false;
    DbQuery q(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where KOD=:f0 and") +
              EstablishmentIdFilter() + QStringLiteral("(UDAL_DT is null)"));
    q.setText(0, code);
    if (!q.execFirst())
        return false;
    auto& list = TheModel().ListKlSkid;
    const qint32 id = q.intField(QStringLiteral("ID"));
    AListKlSkid* holder = nullptr;
    for (auto& h : list)
        if (h->ID == id || (h->ID <= 0 && h->Kod == code))
            holder = h.get();
    if (!holder) {
        list.push_back(std::make_unique<AListKlSkid>());
        holder = list.back().get();
    }
    ReadCardClientRow(*holder, q);
    q.finish();
    return true;
}

void RefreshCardClientsSince(TDateTime since) {
    EnsurePictureFolder();
    PrepareServerAccess();
    const QString s = SqlReal(since);
    auto& list = TheModel().ListKlSkid;
    {
        DbQuery q(QStringLiteral("select ID from KLSKID where") + EstablishmentIdFilter() +
                  QStringLiteral("UDAL_DT>=") + s);
        q.exec();
        while (q.next())
            TakeById(list, q.intField(QStringLiteral("ID")));
        q.finish();
    }
    DbQuery q(QStringLiteral("select ") + kCardColumns + QStringLiteral(" from KLSKID where DAT_IZM>=") + s +
              QStringLiteral(" and") + EstablishmentIdFilter() + QStringLiteral("(UDAL_DT is null)"));
    q.exec();
    while (q.next()) {
        Row("card holders", [&] {
            const qint32 id = q.intField(QStringLiteral("ID"));
            AListKlSkid* existing = nullptr;
            for (auto& h : list)
                if (h && h->ID == id)
                    existing = h.get();
            AListKlSkid fresh;
            ReadCardClientRow(fresh, q);
            if (existing)
                *existing = std::move(fresh);
            else
                list.push_back(std::make_unique<AListKlSkid>(std::move(fresh)));
        });
    }
    q.finish();
}

void LoadOpenDeliveries() {
    auto list = ReadRows<AListDost>(
        QStringLiteral("select DOST.* from STOL left join DOST on STOL.ID_DOST=DOST.ID where (STOL.DAT_OPL is null) "
                       "and (STOL.UDAL_DT is null)"),
        [](AListDost& d, const DbQuery& q) {
            d.ID = q.intField(QStringLiteral("ID"));
            d.ID_KL = q.intField(QStringLiteral("ID_KL"));
            d.SpDost = q.textField(QStringLiteral("SPDOST"));
            d.Prim = q.textField(QStringLiteral("PRIM"));
        });
    TheModel().CurDost = nullptr;
    TheModel().ListDost.swap(list);
}

bool LoadReferenceData(bool loadMenu, bool loadCardHolders, DbErrorKind* failureKind) {
    bool ok = true;
    std::optional<DbErrorKind> failure;
    // What a failed load tells its caller.
    auto failed = [&] {
        if (failureKind)
            *failureKind = failure.value_or(DbErrorKind::Other);
        return false;
    };
    EnsurePictureFolder();
    UpdateZavedFilter();
    PrepareServerAccess();
    const TDateTime t = ServerNow();
    if (!IsDatabaseOpen()) {
        failure = DbErrorKind::Connection;
        return failed();
    }

    bool exists = false;
    ok &= Step(
        "the establishment", [&] { exists = EstablishmentExists(TheSettings().CurZavedId); }, failure);
    ok &= Step("the establishments", LoadEstablishments, failure);
    if (!exists) {
        // An establishment the database does not know: its catalogues stay as
        // the data file gave them rather than being mixed with other rows.
        return failed();
    }
    ok &= Step("the current establishment", LoadCurrentEstablishment, failure);
    ok &= Step("the cook stations", LoadStations, failure);
    if (loadMenu)
        ok &= Step("the menu", LoadMenu, failure);
    if (loadCardHolders)
        ok &= Step("the card holders", LoadCardClients, failure);
    ok &= Step("the units", LoadUnits, failure);
    ok &= Step("the modifiers", LoadModifiers, failure);
    ok &= Step("the staff", LoadStaff, failure);
    ok &= Step("the removal reasons", LoadRemovalReasons, failure);
    ok &= Step("the discount steps", LoadDiscountSteps, failure);
    ok &= Step("the function-key dishes", RefreshFunctionKeyDishes, failure);
    if (TheSettings().IspBronStol)
        ok &= Step("the reservations", LoadReservations, failure);
    if (TheSettings().IspDostavka) {
        ok &= Step(
            "the deliveries",
            [] {
                LoadOpenDeliveries();
                FreeRecordList(TheModel().ListDostKl);
            },
            failure);
    }
    ok &= Step("the hall layout", LoadHallLayout, failure);
    ok &= Step("the mailing texts", LoadMailingTexts, failure);
    ok &= Step("the menu languages", LoadMenuLanguages, failure);
    ok &= Step("the dish-name translations", LoadTranslations, failure);
    // A catalogue that the lost link cut short is read again by the next
    // refresh: the stamp stays. One the server cannot give (its table is not
    // as this program reads it) would fail again on every pass and reload
    // the screens each time; the stamp moves past it as past a whole load.
    if (ok || failure != DbErrorKind::Connection)
        TheDbGlobals().RefStamp = t;
    if (RS().hooks.fillStaffCombo)
        RS().hooks.fillStaffCombo();
    return ok || failed();
}

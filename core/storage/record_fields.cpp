/*
 * Encodes order lines and checks by running one field list per record, LineLayout for a line and
 * CashLayout for a check header, through interchangeable visitors. Out writes, In reads, Measure
 * totals the smallest encoded size, Cut trims texts in place, and Check only walks the fields with
 * the reader's checks. Reading a list takes a stored count, bounded by the smallest record size
 * and a recordlimits maximum, and then builds each record. CopyCashList and the vector overload of
 * WriteCashList split a save into two steps: copies are taken from the model, then written with
 * the same layouts and counts. The line form decides which optional fields a line carries.
 */
#include "core/storage/record_fields.h"

#include "core/model/records_ops.h"
#include "core/storage/field_layout.h"

namespace recordfields {

namespace {

using fieldlayout::Cut;
using fieldlayout::In;
using fieldlayout::Measure;
using fieldlayout::Num;
using fieldlayout::Out;

// Prim and BilPet are stored only in the Order form, and PrimK in every form except Shift. Adding,
// removing or moving a field here changes all three stored forms and MinLineSize together, and
// files already written would then be read shifted.
template <class IO>
void LineLayout(IO& io, AListStolB& l, LineForm form) {
    io.Int(l.ID);
    io.Text(l.Naim_nBl, 150);
    io.Real(l.Kol, Num::NotNegative);
    io.Real(l.Porc); // the dish's portion, as it was typed
    io.Text(l.EdIzm, 30);
    io.Real(l.Cena); // a cash movement's line holds its signed amount
    io.Byte(l.Otvets);
    io.Int(l.OtvKuh);
    if (form == LineForm::Order)
        io.Byte(l.Prim);
    io.Text(l.Modif, 150);
    if (form != LineForm::Shift)
        io.Text(l.PrimK, 300);
    io.Flag(l.NotSkid);
    io.Byte(l.PostSkid, fieldlayout::kPercent);
    if (form == LineForm::Order)
        io.Real(l.BilPet, Num::NotNegative);
    io.Real(l.CenaKalk); // signed like the price on a cash movement's line
}

// The check header; its lines follow with their count.
template <class IO>
void CashLayout(IO& io, AListKas& c) {
    io.Int(c.ID_OB);
    io.Text(c.Naim_OB, 150);
    io.Byte(c.Otvets);
    io.Time(c.Dat);
    io.Int(c.NStol);
    io.Int(c.NChek);
    io.Byte(c.Klient);
    io.Byte(c.Skidka, fieldlayout::kPercent);
    io.Text(c.Kod, 30);
    // These eight money and quantity fields go out in this fixed order. Reordering the list
    // changes the stored layout.
    for (double* v : {&c.Obsluz, &c.Avans, &c.Nalich, &c.Sdacha, &c.Summa, &c.SumSkid, &c.Sum_Itg, &c.KolBl})
        io.Real(*v);
    io.Int(c.ID_Dost);
}

// The check's stored header fields; the ones CashLayout leaves out stay as
// a new check has them.
void CopyHeader(const AListKas& from, AListKas& to) {
    // This must name the same header fields as CashLayout. A field added there but not here would
    // be written from the copy with a new check's value rather than the model's.
    to.ID_OB = from.ID_OB;
    to.Naim_OB = from.Naim_OB;
    to.Otvets = from.Otvets;
    to.Dat = from.Dat;
    to.NStol = from.NStol;
    to.NChek = from.NChek;
    to.Klient = from.Klient;
    to.Skidka = from.Skidka;
    to.Kod = from.Kod;
    to.Obsluz = from.Obsluz;
    to.Avans = from.Avans;
    to.Nalich = from.Nalich;
    to.Sdacha = from.Sdacha;
    to.Summa = from.Summa;
    to.SumSkid = from.SumSkid;
    to.Sum_Itg = from.Sum_Itg;
    to.KolBl = from.KolBl;
    to.ID_Dost = from.ID_Dost;
}

} // namespace

qsizetype MinLineSize(LineForm form) {
    // The default line has empty texts, so the measured size is the fixed fields of this form.
    // ReadCashRecord and SkipCashList use it to bound a stored line count.
    AListStolB line;
    Measure m;
    LineLayout(m, line, form);
    return m.n;
}

void WriteLine(FieldWriter& w, AListStolB& line, LineForm form) {
    Out out{w};
    LineLayout(out, line, form);
}

std::unique_ptr<AListStolB> ReadLine(FieldReader& r, LineForm form) {
    auto line = std::make_unique<AListStolB>();
    // Defaults are set first, so fields that this form does not store (Prim and BilPet outside
    // Order, PrimK in Shift) keep a new order line's values.
    InitOrderLine(*line);
    In in{r};
    LineLayout(in, *line, form);
    line->Naim = line->Naim_nBl;
    return line;
}

void WriteCashRecord(FieldWriter& w, AListKas& check, LineForm lineForm) {
    Out out{w};
    CashLayout(out, check);
    fieldlayout::WriteList(w, check.PLStol,
                           [lineForm](FieldWriter& ww, AListStolB& line) { WriteLine(ww, line, lineForm); });
}

std::unique_ptr<AListKas> ReadCashRecord(FieldReader& r, LineForm lineForm) {
    auto check = std::make_unique<AListKas>();
    // ID and IDpr are not part of CashLayout, so they are set here rather than read.
    check->ID = 0;
    check->IDpr.clear();
    In in{r};
    CashLayout(in, *check);
    // ReadList receives the smallest line size and kLinesPerOrder as bounds for the stored line
    // count.
    check->PLStol = fieldlayout::ReadList<AListStolB>(r, MinLineSize(lineForm), recordlimits::kLinesPerOrder,
                                                      [lineForm](FieldReader& rr) { return ReadLine(rr, lineForm); });
    return check;
}

void WriteCashList(FieldWriter& w, OwnedList<AListKas>& list, LineForm lineForm) {
    fieldlayout::WriteList(w, list,
                           [lineForm](FieldWriter& ww, AListKas& check) { WriteCashRecord(ww, check, lineForm); });
}

AListStolB CopyLine(AListStolB& line, LineForm form) {
    Cut cut;
    // Cut trims the texts of the caller's line itself, so the model's line is changed and the
    // returned copy holds the trimmed texts.
    LineLayout(cut, line, form);
    return line;
}

std::vector<CheckCopy> CopyCashList(OwnedList<AListKas>& list, LineForm lineForm) {
    std::vector<CheckCopy> copies(list.size());
    Cut cut;
    for (size_t i = 0; i < list.size(); ++i) {
        AListKas& check = *list[i];
        // The header texts are cut in the model first, so the header copied next already holds
        // trimmed texts.
        CashLayout(cut, check);
        CopyHeader(check, copies[i].header);
        copies[i].lines.reserve(check.PLStol.size());
        for (auto& line : check.PLStol)
            copies[i].lines.push_back(CopyLine(*line, lineForm));
    }
    return copies;
}

void WriteCashList(FieldWriter& w, std::vector<CheckCopy>& list, LineForm lineForm) {
    // This has the same shape as the list overload: a count, then for each check its header, its
    // line count and its lines.
    w.PutCount(qint32(list.size()));
    Out out{w};
    for (CheckCopy& c : list) {
        CashLayout(out, c.header);
        w.PutCount(qint32(c.lines.size()));
        for (AListStolB& line : c.lines)
            LineLayout(out, line, lineForm);
    }
}

OwnedList<AListKas> ReadCashList(FieldReader& r, LineForm lineForm, qint32 maxChecks) {
    // A check with no lines: its header and its line count.
    AListKas empty;
    Measure m;
    CashLayout(m, empty);
    // For example, a stored count of N checks is checked against N times this header-plus-count
    // size.
    const qsizetype minCheck = m.n + fieldlayout::kCountSize;
    return fieldlayout::ReadList<AListKas>(r, minCheck, maxChecks,
                                           [lineForm](FieldReader& rr) { return ReadCashRecord(rr, lineForm); });
}

void SkipCashList(FieldReader& r, LineForm lineForm, qint32 maxChecks) {
    AListKas header;
    Measure m;
    CashLayout(m, header);
    // This uses the same bounds as ReadCashList. The scratch header and line are overwritten by
    // every record, since nothing is kept.
    const qint32 checks = r.GetCount(m.n + fieldlayout::kCountSize, maxChecks);
    const qsizetype minLine = MinLineSize(lineForm);
    fieldlayout::Check check{r};
    AListStolB line;
    for (qint32 i = 0; i < checks; ++i) {
        CashLayout(check, header);
        const qint32 lines = r.GetCount(minLine, recordlimits::kLinesPerOrder);
        for (qint32 j = 0; j < lines; ++j)
            LineLayout(check, line, lineForm);
    }
}

} // namespace recordfields

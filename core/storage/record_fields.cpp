#include "core/storage/record_fields.h"

#include "core/model/records_ops.h"
#include "core/storage/codec/field_codec.h"

namespace recordfields {

qsizetype MinLineSize(LineForm form) {
    // ID, name, Kol, Porc, unit, Cena, Otvets, OtvKuh, Modif, NotSkid, PostSkid, CenaKalk
    const qsizetype common = 4 + 2 + 8 + 8 + 2 + 8 + 1 + 4 + 2 + 1 + 1 + 8;
    switch (form) {
    case LineForm::Order: return common + 1 + 2 + 8; // Prim, PrimK, BilPet
    case LineForm::Shift: return common;
    case LineForm::History: return common + 2; // PrimK
    }
    return common;
}

void WriteLine(FieldWriter& w, AListStolB& line, LineForm form) {
    w.PutInteger(line.ID);
    w.PutText(line.Naim_nBl, 150);
    w.PutReal(line.Kol);
    w.PutReal(line.Porc);
    w.PutText(line.EdIzm, 30);
    w.PutReal(line.Cena);
    w.PutByte(line.Otvets);
    w.PutInteger(line.OtvKuh);
    if (form == LineForm::Order)
        w.PutByte(line.Prim);
    w.PutText(line.Modif, 150);
    if (form != LineForm::Shift)
        w.PutText(line.PrimK, 300);
    w.PutFlag(line.NotSkid);
    w.PutByte(line.PostSkid);
    if (form == LineForm::Order)
        w.PutReal(line.BilPet);
    w.PutReal(line.CenaKalk);
}

std::unique_ptr<AListStolB> ReadLine(FieldReader& r, LineForm form) {
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    line->ID = r.GetInteger();
    line->Naim_nBl = r.GetText();
    line->Naim = line->Naim_nBl;
    line->Kol = r.GetReal();
    line->Porc = r.GetReal();
    line->EdIzm = r.GetText();
    line->Cena = r.GetReal();
    line->Otvets = r.GetByte();
    line->OtvKuh = r.GetInteger();
    if (form == LineForm::Order)
        line->Prim = r.GetByte();
    line->Modif = r.GetText();
    if (form != LineForm::Shift)
        line->PrimK = r.GetText();
    line->NotSkid = r.GetFlag();
    line->PostSkid = r.GetByte();
    if (form == LineForm::Order)
        line->BilPet = r.GetReal();
    line->CenaKalk = r.GetReal();
    return line;
}

void WriteCashRecord(FieldWriter& w, AListKas& check, LineForm lineForm) {
    w.PutInteger(check.ID_OB);
    w.PutText(check.Naim_OB, 150);
    w.PutByte(check.Otvets);
    w.PutTime(check.Dat);
    w.PutInteger(check.NStol);
    w.PutInteger(check.NChek);
    w.PutByte(check.Klient);
    w.PutByte(check.Skidka);
    w.PutText(check.Kod, 30);
    for (double v : {check.Obsluz, check.Avans, check.Nalich, check.Sdacha, check.Summa, check.SumSkid,
                     check.Sum_Itg, check.KolBl})
        w.PutReal(v);
    w.PutInteger(check.ID_Dost);
    w.PutCount(qint32(check.PLStol.size()));
    for (auto& line : check.PLStol)
        WriteLine(w, *line, lineForm);
}

std::unique_ptr<AListKas> ReadCashRecord(FieldReader& r, LineForm lineForm) {
    auto check = std::make_unique<AListKas>();
    check->ID = 0;
    check->IDpr.clear();
    check->ID_OB = r.GetInteger();
    check->Naim_OB = r.GetText();
    check->Otvets = r.GetByte();
    check->Dat = r.GetTime();
    check->NStol = r.GetInteger();
    check->NChek = r.GetInteger();
    check->Klient = r.GetByte();
    check->Skidka = r.GetByte();
    check->Kod = r.GetText();
    for (double* v : {&check->Obsluz, &check->Avans, &check->Nalich, &check->Sdacha, &check->Summa,
                      &check->SumSkid, &check->Sum_Itg, &check->KolBl})
        *v = r.GetReal();
    check->ID_Dost = r.GetInteger();
    const qint32 lines = r.GetCount(MinLineSize(lineForm));
    check->PLStol.reserve(size_t(lines));
    for (qint32 i = 0; i < lines; ++i)
        check->PLStol.push_back(ReadLine(r, lineForm));
    return check;
}

} // namespace recordfields

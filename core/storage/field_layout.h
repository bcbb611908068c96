#pragma once
// One field layout per stored record serves the writer, the reader and the
// measure of the record's smallest encoding (which bounds a stored count), so
// that the three cannot drift apart. A layout is a template over the visitor:
//
//     template <class IO> void Layout(IO& io, AListModif& r) {
//         io.Int(r.ID);
//         io.Text(r.Modif, 100);
//     }
//
// Included by the storage sources only.
#include "core/base/types.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/record_limits.h"

#include <memory>
#include <vector>

namespace fieldlayout {

// What a real or a byte may hold (fielddomain): the reader refuses the image
// when a stored value lies outside.
enum class Num { Signed, NotNegative };
inline constexpr quint8 kAnyByte = 255;
inline constexpr quint8 kPercent = 100;

// The encoded size of a list count.
inline constexpr qsizetype kCountSize = 4;

struct Out {
    FieldWriter& w;
    void Int(qint32& v) { w.PutInteger(v); }
    void Colour(TColor& v) { w.PutInteger(static_cast<qint32>(v)); }
    void Byte(quint8& v, quint8 = kAnyByte) { w.PutByte(v); }
    void Flag(bool& v) { w.PutFlag(v); }
    void Real(double& v, Num = Num::Signed) { w.PutReal(v); }
    void Time(double& v) { w.PutTime(v); }
    // Cuts the text to its limit in memory too (FieldWriter::PutText).
    void Text(QString& v, int limit) { w.PutText(v, limit); }
};

struct In {
    FieldReader& r;
    void Int(qint32& v) { v = r.GetInteger(); }
    void Colour(TColor& v) { v = static_cast<TColor>(r.GetInteger()); }
    void Byte(quint8& v, quint8 max = kAnyByte) { v = fielddomain::Byte(r.GetByte(), max); }
    void Flag(bool& v) { v = fielddomain::Flag(r.GetByte()); }
    void Real(double& v, Num n = Num::Signed) { v = fielddomain::Real(r.GetReal(), n == Num::Signed); }
    void Time(double& v) { v = fielddomain::Time(r.GetTime()); }
    void Text(QString& v, int) { v = r.GetText(); }
};

// Reads a record as In does, with the same checks of every value, and keeps
// nothing: an image is known to read whole before its records are made.
struct Check {
    FieldReader& r;
    void Int(qint32&) { r.GetInteger(); }
    void Colour(TColor&) { r.GetInteger(); }
    void Byte(quint8&, quint8 max = kAnyByte) { fielddomain::Byte(r.GetByte(), max); }
    void Flag(bool&) { fielddomain::Flag(r.GetByte()); }
    void Real(double&, Num n = Num::Signed) { fielddomain::Real(r.GetReal(), n == Num::Signed); }
    void Time(double&) { fielddomain::Time(r.GetTime()); }
    void Text(QString&, int) { r.SkipText(); }
};

// Cuts every text of a record to its limit, as Out does while it writes, and
// leaves the rest alone: a record copied after this pass holds what the file
// will hold, so that a worker may write the copy.
struct Cut {
    void Int(qint32&) {}
    void Colour(TColor&) {}
    void Byte(quint8&, quint8 = kAnyByte) {}
    void Flag(bool&) {}
    void Real(double&, Num = Num::Signed) {}
    void Time(double&) {}
    void Text(QString& v, int limit) {
        const qsizetype keep = limit > 1 ? limit - 1 : 0;
        if (v.size() > keep)
            v.truncate(keep);
    }
};

// Steps over a record's fields without making the record or checking the
// values (the read that makes it checks them).
struct Skip {
    FieldReader& r;
    void Int(qint32&) { r.GetInteger(); }
    void Colour(TColor&) { r.GetInteger(); }
    void Byte(quint8&, quint8 = kAnyByte) { r.GetByte(); }
    void Flag(bool&) { r.GetByte(); }
    void Real(double&, Num = Num::Signed) { r.GetReal(); }
    void Time(double&) { r.GetTime(); }
    void Text(QString&, int) { r.SkipText(); }
};

// Adds up the smallest encoding: every text empty.
struct Measure {
    qsizetype n = 0;
    void Int(qint32&) { n += 4; }
    void Colour(TColor&) { n += 4; }
    void Byte(quint8&, quint8 = kAnyByte) { n += 1; }
    void Flag(bool&) { n += 1; }
    void Real(double&, Num = Num::Signed) { n += 8; }
    void Time(double&) { n += 8; }
    void Text(QString&, int) { n += fieldcodec::kMinText; }
};

// The smallest encoding of a record of layout `layout`; called with the
// overloaded layout name, e.g. MinSize<AListModif>(Layout).
template <class R>
qsizetype MinSize(void (*layout)(Measure&, R&)) {
    R r;
    Measure m;
    layout(m, r);
    return m.n;
}

// A list of the state and history files: its count, then each record.
template <class T, class F>
void WriteList(FieldWriter& w, std::vector<std::unique_ptr<T>>& list, F write) {
    w.PutCount(qint32(list.size()));
    for (auto& rec : list)
        write(w, *rec);
}

// The count is checked against its limit and against what is left of the
// image (records of at least `minSize` bytes) before anything is reserved.
template <class T, class F>
std::vector<std::unique_ptr<T>> ReadList(FieldReader& r, qsizetype minSize, qint32 maxCount, F read) {
    const qint32 n = r.GetCount(minSize, maxCount);
    std::vector<std::unique_ptr<T>> list;
    list.reserve(size_t(n));
    for (qint32 i = 0; i < n; ++i)
        list.push_back(read(r));
    return list;
}

} // namespace fieldlayout

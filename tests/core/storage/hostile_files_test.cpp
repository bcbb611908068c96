// Files made to cost time and memory: containers with parameters no level of
// the program writes, and record counts above the hall's and the catalogues'
// limits. Each is refused and set aside at once, allocating next to nothing.
#include "alloc_counter.h"
#include "core/codec/lzss_reference.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/datafile.h"
#include "core/storage/historyfile.h"
#include "core/storage/record_limits.h"
#include "core/storage/statefile.h"
#include "storage_fixture.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <functional>

namespace {

// A container of `fileSize` bytes with window bits w and length bits m that
// decodes to a valid version tag followed by zeros, declaring `declared`
// bytes: every item after the tag is the longest match the parameters allow.
QByteArray Bomb(int fileSize, unsigned w, unsigned m, quint32 declared) {
    lzssref::Writer wr;
    wr.PutHeader(declared, w, m);
    const QByteArray start = QByteArray("\x07\x06"
                                        "2.09zs",
                                        8) +
                             QByteArray(4, '\0');
    for (char c : start) {
        wr.Put(0, 1);
        wr.Put(quint8(c), 8);
    }
    while (int(wr.out.size()) < fileSize - 8) {
        wr.Put(1, 1);
        wr.Put(0, w);             // distance: the shortest
        wr.Put((1u << m) - 1, m); // length: the longest
    }
    wr.Put(0, 16);
    wr.Put(0, 0);
    return QByteArray(reinterpret_cast<const char*>(wr.out.data()), qsizetype(wr.out.size()));
}

constexpr quint32 k512MB = 512u * 1024u * 1024u;

} // namespace

class HostileFiles : public StorageTest {};

TEST_F(HostileFiles, SmallBombsAreRefusedAtOnceWithoutAllocating) {
    struct Case {
        const char* file;
        int size;
        std::function<bool()> refused; // loads the file; true when it was refused
    } cases[] = {
        {"Stol.kv9", 18 * 1024, [] { return LoadStateFile() == FileLoadResult::Corrupt; }},
        {"Posl.kv9", 27 * 1024, [] { return LoadDataFile() == DataFileLoad::Unreadable; }},
        {"Istr.kv9", 18 * 1024, [] { return LoadHistoryFile() == FileLoadResult::Corrupt; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QByteArray bomb = Bomb(k.size, 1, 16, k512MB);
        ASSERT_NEAR(bomb.size(), k.size, 16);
        WriteBytes(k.file, bomb);
        QElapsedTimer t;
        alloccount::Start();
        t.start();
        EXPECT_TRUE(k.refused());
        const qint64 ms = t.elapsed();
        const std::size_t peak = alloccount::PeakSinceStart();
        // Refused before decoding: the peak shows it; the time only catches a
        // decoder that runs the bomb out (seconds, whatever the machine's load).
        EXPECT_LT(ms, 5000);
        if (alloccount::Available()) {
            EXPECT_LT(peak, std::size_t(4) << 20) << peak;
        }
        const QStringList aside = SetAside(k.file);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(FileBytes(aside[0]), bomb);
    }
}

TEST_F(HostileFiles, OnlyTheProgramsOwnContainerParametersAreRead) {
    // The parameters every level writes are read; a well-formed container of
    // any other parameters is not, however small its declared size.
    QByteArray image = BuildStateImage();
    struct Case {
        unsigned w, m;
        bool read;
    } cases[] = {{14, 4, true},  {13, 4, true},   {10, 4, true}, {14, 5, false},
                 {12, 4, false}, {16, 16, false}, {1, 16, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "/" << k.m);
        // Every byte a literal: valid for any parameters.
        lzssref::Writer wr;
        wr.PutHeader(unsigned(image.size()), k.w, k.m);
        for (char c : image) {
            wr.Put(0, 1);
            wr.Put(quint8(c), 8);
        }
        wr.Put(0, 16);
        wr.Put(0, 0);
        QByteArray decoded;
        const QByteArray c(reinterpret_cast<const char*>(wr.out.data()), qsizetype(wr.out.size()));
        EXPECT_EQ(imagefile::Unpack(c, decoded) == imagefile::Unpacked::Ok, k.read);
    }
}

TEST_F(HostileFiles, RecordCountsAreBoundedByTheHallAndTheCatalogues) {
    const QByteArray state = BuildStateImage(); // 301 empty tables of 10 empty orders
    // A table record (empty note, no orders) and an empty order record.
    const QByteArray table = QByteArray::fromHex("0000"
                                                 "00000000");
    const QByteArray order(53, '\0');
    auto withTables = [&](qint32 extra) {
        QByteArray img = state;
        qToLittleEndian<qint32>(300 + extra, img.data() + 12);
        for (int i = 0; i < extra; ++i)
            img.insert(img.size() - 9, table);
        return img;
    };
    auto withOrders = [&](qint32 orders) {
        QByteArray img = state;
        qToLittleEndian<qint32>(orders, img.data() + 18);
        for (int i = 10; i < orders; ++i)
            img.insert(22, order);
        return img;
    };
    struct Case {
        const char* name;
        QByteArray image;
        FileLoadResult result;
    } cases[] = {
        {"whole_hall", state, FileLoadResult::Loaded},
        {"a_table_more", withTables(1), FileLoadResult::Corrupt},
        {"an_order_more", withOrders(11), FileLoadResult::Corrupt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteBytes("Stol.kv9", imagefile::Pack(k.image, 50));
        EXPECT_EQ(LoadStateFile(), k.result);
    }

    // The data file's dish types: up to the limit they load.
    (void)SaveDataFile(false);
    QByteArray data;
    ASSERT_EQ(imagefile::Unpack(FileBytes("Posl.kv9"), data), imagefile::Unpacked::Ok);
    const qsizetype typesAt = data.size() - 1 - 13 * 4; // the first of the thirteen empty catalogues
    ASSERT_EQ(qFromLittleEndian<qint32>(data.constData() + typesAt), -1);
    // A dish type without dishes: ID, change time, flag, empty name, tab, no dishes.
    const QByteArray type = QByteArray(4 + 8 + 1 + 2 + 1, '\0') + QByteArray::fromHex("ffffffff");
    for (const qint32 types : {recordlimits::kDishTypes, recordlimits::kDishTypes + 1}) {
        SCOPED_TRACE(types);
        QByteArray img = data;
        qToLittleEndian<qint32>(types - 1, img.data() + typesAt);
        QByteArray all;
        for (qint32 i = 0; i < types; ++i)
            all += type;
        img.insert(typesAt + 4, all);
        WriteBytes("Posl.kv9", imagefile::Pack(img, 100));
        ResetModel();
        const DataFileLoad r = LoadDataFile();
        if (types <= recordlimits::kDishTypes) {
            EXPECT_EQ(r, DataFileLoad::Loaded);
            EXPECT_EQ(TheModel().ListTip.size(), size_t(types));
        } else {
            EXPECT_EQ(r, DataFileLoad::Unreadable);
            EXPECT_TRUE(TheModel().ListTip.empty());
        }
    }
}

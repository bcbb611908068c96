// The program's own files of payments and returns whose money moved, found
// damaged at start: the payment journal is never applied, and for each file
// the cashier is told, in the UI language, what could not be read and where
// its copy is.
#include "core/storage/pending_paid_writes.h"
#include "core/storage/pending_returns.h"
#include "core/storage/payment_journal.h"
#include "hall/tables/table_buttons.h"
#include "pay_session.h"
#include "shell/lang/program_texts.h"

#include <QFile>

namespace {

class DamagedPaymentFiles : public PaySession {
protected:
    QStringList Copies(const QString& name) const {
        QStringList out;
        for (const QString& f : QDir(dir.path()).entryList({name + ".corrupt-*"}, QDir::Files))
            out << QDir(dir.path()).filePath(f);
        return out;
    }
    void Damage(const QString& name, const QByteArray& bytes) const {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(DamagedPaymentFiles, EachIsToldAtStartWithWhereItsCopyIs) {
    struct Case {
        const char* file;
        QByteArray bytes;
        ProgramTextId text;
        int lang; // the restaurant's UI language
    };
    const Case cases[] = {
        {"pay_journal.kv9", QByteArray(300, '\x5a'), ProgramTextId::PaymentJournalUnreadable, 0},
        {"pay_journal.kv9", QByteArray(300, '\x5a'), ProgramTextId::PaymentJournalUnreadable, 1},
        {"paid_pending.json", "{\"format\": 1, \"writes\": [{\"key\": ", ProgramTextId::PaidPendingUnreadable, 0},
        {"returns_pending.json", "{\"format\": 1, \"returns\": [{", ProgramTextId::ReturnsPendingUnreadable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in language " + std::to_string(c.lang));
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::remove(f.filePath());
        WriteRestaurant([&](Settings& s) {
            s.IstorZakz = true;
            s.LangIndex = c.lang;
        });
        Start();
        SelectTableByIndex(4);
        ASSERT_TRUE(Order(0));
        Close();
        Damage(QString::fromLatin1(c.file), c.bytes);
        dialogs->messages.clear();

        Start();
        const QStringList copies = Copies(QString::fromLatin1(c.file));
        ASSERT_EQ(copies.size(), 1);
        QFile copy(copies[0]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes);
        QStringList shown;
        for (const MessageRequest& m : dialogs->messages)
            shown << m.text.trimmed();
        EXPECT_TRUE(shown.contains(ProgramText(c.text).arg(QDir::toNativeSeparators(copies[0]))))
            << shown.join(QStringLiteral(" | ")).toStdString();
        // Nothing of a damaged journal is applied: the order is open.
        EXPECT_FALSE(TheModel().ListStolK[4]->PLStol[0]->PLStol.empty());
        EXPECT_TRUE(TheModel().ListKas.empty());
        Close();
    }
}

} // namespace

/*
 * Checks the alert layer: AlertMessage builds HTML in which caller text is escaped and only its
 * own builder calls write tags, and AlertWindow queues such messages, shows the newest as rich
 * text and empties its queue when closed. The tests also cover a keep flag that spares the queue
 * for one close, a default size taken from the screen, and self-hiding once the display time runs
 * out.
 */
#include "platform/alert/alert_window.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextDocument>

namespace {

// Turns HTML into the text Qt's rich text would show, so cases compare what a user reads rather
// than the exact escaping.
QString Rendered(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

TEST(AlertMessage, UserTextIsNeverMarkup) {
    struct Case {
        QString input;
        QString shown;
    };
    const Case cases[] = {
        {"<b>Стол</b> & \"гости\"", "<b>Стол</b> & \"гости\""},
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
        {"a<br>b", "a<br>b"},
        {"окно\rу двери", "окно\nу двери"},
        {"a\r\nb\nc", "a\nb\nc"},
    };
    for (const Case& c : cases) {
        AlertMessage m;
        m.text(c.input);
        // With the builder's own line breaks removed no '<' may remain, so every '<' in the input
        // must have been escaped.
        EXPECT_FALSE(QString(m.html()).remove("<br>").contains('<')) << m.html().toStdString();
        // Qt renders <br> as a line separator.
        EXPECT_EQ(Rendered(m.html()).replace(QChar(0x2028), '\n'), c.shown) << c.input.toStdString();
    }
}

TEST(AlertMessage, OnlyTheBuilderWritesTags) {
    AlertMessage m;
    m.bold("Примечание <x>").br(2).text("у окна");
    EXPECT_EQ(m.html(), "<b>Примечание &lt;x&gt;</b><br><br>у окна");
}

TEST(AlertWindow, DefaultSizeFollowsTheScreen) {
    // On 1920x1080 the result is a third of the width and a fifth of the height; those shares
    // would give 341x120 on 1024x600, yet 500x150 is expected there.
    EXPECT_EQ(AlertWindow::DefaultSize(QSize(1024, 600)), QSize(500, 150));
    EXPECT_EQ(AlertWindow::DefaultSize(QSize(1920, 1080)), QSize(640, 216));
}

TEST(AlertWindow, ShowsTheNewestMessageAndClearsOnClose) {
    AlertWindow w;
    w.addMessage(AlertMessage().text("first"));
    w.addMessage(AlertMessage().bold("second & last"));
    w.showAlert();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentIndex(), 1);
    EXPECT_EQ(w.textLabel()->text(), "<b>second &amp; last</b>");
    EXPECT_EQ(w.textLabel()->textFormat(), Qt::RichText);

    int closedSignals = 0;
    // Connected only after showing, so the count covers the close alone.
    QObject::connect(&w, &AlertWindow::closed, [&] { ++closedSignals; });
    w.closeAlert();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.isEmpty());
    EXPECT_TRUE(w.textLabel()->text().isEmpty());
    EXPECT_EQ(closedSignals, 1);
}

TEST(AlertWindow, KeepFlagHoldsForOneCloseOnly) {
    AlertWindow w;
    w.addMessage(AlertMessage().text("kept"));
    // The flag is cleared after the first close, so the second close empties the queue.
    w.setClearOnClose(false);
    w.showAlert();
    w.closeAlert();
    EXPECT_EQ(w.messageCount(), 1);
    EXPECT_TRUE(w.clearOnClose());
    w.showAlert();
    w.closeAlert();
    EXPECT_TRUE(w.isEmpty());
}

TEST(AlertWindow, HidesItselfAfterTheDisplayTime) {
    AlertWindow w;
    w.setDisplayTime(30);
    w.addMessage(AlertMessage().text("x"));
    w.showAlert();
    QElapsedTimer t;
    t.start();
    // Polls for at most two seconds, so a timer that never fires fails the check instead of
    // hanging the run.
    while (w.isVisible() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.isEmpty());
}

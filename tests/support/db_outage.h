#pragma once
// The shared database going away under a test, the two ways a workstation
// meets it: the server stopped (its port closed, every link refused) or the
// link cut in the middle of an action (the server hangs, nothing comes back,
// and the program gives the call up after its bound). The program's
// connection runs through a loopback proxy; while the server is away the
// bounds are short.
#include "core/db/db_connection.h"
#include "core/db/db_fixture.h"
#include "core/db/db_thread.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "tcp_proxy.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

enum class Outage { Stopped, Cut };

// Whether one of the boxes told that the server does not answer.
inline bool ToldNoLink(const QList<MessageRequest>& messages) {
    for (const MessageRequest& m : messages)
        if (m.text.contains(DbErrorStaffText(DbErrorKind::Connection)))
            return true;
    return false;
}

inline const char* OutageName(Outage o) { return o == Outage::Stopped ? "server stopped" : "link cut"; }

// The short bounds of a test whose server has just gone away, so that it
// does not sit out the production waits.
inline void SetOutageDbBounds() {
    SetDbCallBoundMs(DbChannel::Main, 800);
    SetDbCallBoundMs(DbChannel::Refresh, 800);
    SetDbOpenBoundMs(800);
    SetDbReconnectPauseMs(200);
}
// The program's own bounds: what a healthy link is given, also on a busy
// machine.
inline void SetProgramDbBounds() {
    SetDbCallBoundMs(DbChannel::Main, 5000);
    SetDbCallBoundMs(DbChannel::Refresh, 3000);
    SetDbOpenBoundMs(20000);
    SetDbReconnectPauseMs(15000);
}

class DbOutage {
public:
    ~DbOutage() {
        restore();
        if (!freshFile_.isEmpty()) {
            end();
            QFile::remove(freshFile_);
        }
    }

    // Network mode on a fresh test database of its own (removed at the end);
    // what failed, else empty.
    QString openFreshDatabase() { return dbtest::ConnectFreshDatabase(freshFile_); }

    // Reconnects the program's connection through the proxy to the test
    // server; the driver's message when that failed, else empty. Until the
    // outage begins the bounds are the program's own, so that a slow answer
    // of a busy machine is not taken for a lost link.
    QString start() {
        restore();
        proxy_ = std::make_unique<TcpProxy>(ServerPort());
        TheSettings().ServerPort = proxy_->port();
        return ReconnectDatabaseFromSettings() ? QString() : LastDatabaseError();
    }
    // The server goes away as `o` says.
    void begin(Outage o) {
        SetOutageDbBounds();
        if (o == Outage::Cut) {
            if (proxy_)
                proxy_->hang(true);
        } else {
            proxy_.reset();
        }
    }
    // The link works again and the bounds are the program's own.
    void restore() {
        if (proxy_)
            proxy_->hang(false);
        SetProgramDbBounds();
    }
    // Closes the program's connection while the proxy still lives (a hung
    // link is let go first), so that nothing waits on it afterwards.
    void end() {
        restore();
        CloseDatabase();
        proxy_.reset();
        TheSettings().ServerPort = ServerPort();
    }
    // The server is back: the program's connection goes to it directly.
    bool back() {
        end();
        return ReconnectDatabaseFromSettings();
    }
    static int ServerPort() { return qEnvironmentVariable("KAVIO_FB_PORT").toInt(); }

private:
    std::unique_ptr<TcpProxy> proxy_;
    QString freshFile_;
};

// The scripted dialogs with a step run once before the next box, prompt or
// dialog: the moment the link goes in the middle of an action.
class OutageDialogs : public ScriptedDialogService {
public:
    std::function<void()> beforeMessage, beforeInput, beforeDialog;
    MsgAnswer message(const MessageRequest& r) override {
        Fire(beforeMessage);
        return ScriptedDialogService::message(r);
    }
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override {
        Fire(beforeInput);
        return ScriptedDialogService::inputQuery(caption, prompt, value);
    }
    int exec(QDialog& dialog) override {
        Fire(beforeDialog);
        return ScriptedDialogService::exec(dialog);
    }
    // Whether a box told that the server does not answer.
    bool toldNoLink() const { return ToldNoLink(messages); }

private:
    static void Fire(std::function<void()>& step) {
        if (auto f = std::exchange(step, {}))
            f();
    }
};

} // namespace testsupport

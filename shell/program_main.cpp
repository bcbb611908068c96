#include "shell/program_main.h"

#include "core/base/program_state.h"
#include "shell/column_widths.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/base/types.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/db/unsent_orders.h"
#include "core/settings/work_day.h"
#include "core/db/db_common.h"
#include "core/db/network_start.h"
#include "core/storage/payment_journal.h"
#include "core/storage/pending_paid_writes.h"
#include "core/storage/pending_returns.h"
#include "core/db/payment_db.h"
#include "core/settings/money.h"
#include "core/storage/background_save.h"
#include "core/storage/datafile.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "core/storage/eventlog.h"
#include "core/storage/storage_hooks.h"
#include "core/storage/unpack_ahead.h"
#include "core/sync/sync_tick.h"
#include "platform/cardreader/card_reader.h"
#include "platform/desktop/off_ui_thread.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/alert/alert_window.h"
#include "platform/report/report_font.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "platform/desktop/program_icon.h"
#include "shell/screen_keyboard.h"
#include "shell/modes.h"
#include "shell/guarded_application.h"
#include "shell/kiosk.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/single_instance.h"
#include "shell/plugin_folders.h"
#include "shell/program_folder_check.h"
#include "shell/program_state.h"
#include "shell/services.h"
#include "shell/status_bar.h"
#include "shell/work_area.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QSocketNotifier>
#include <QToolButton>
#include <QTimer>
#include <QThread>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Runs one optional step of the start-up: its error leaves the defaults in force.
template <class F>
void Guarded(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        qWarning("start-up step failed: %s", e.what());
    } catch (...) {
        qWarning("start-up step failed");
    }
}

// What the data core needs of the main window. The hooks look the window up
// each time, so they stay safe after it is gone.
QString PaymentNoticeText(const PaymentNoticeInfo& n);

void InstallShellHooks() {
    DataFileHooks& d = DataFileEnv();
    d.showInfo = [](const QString& text) { ShowInfo(text); };
    d.askYesNo = [](const QString& text) { return ConfirmYesNo(text); };
    d.ctrlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    d.syncIntervalRead = [](int seconds) {
        if (TAForm1* w = AForm1())
            w->Gauge->setMaximum(std::max(0, seconds));
    };
    d.freshDefaults = [] {
        TAForm1* w = AForm1();
        if (!w)
            return;
        w->move(50, 50);
        w->resize(800, 670);
        for (WorkArea* area : WorkAreas())
            area->startFresh(*w); // the hall's picture list hidden
    };
    d.applyToolPanelMode = [] { ApplyToolPanelMode(); };
    d.takeWindowPlace = [] { TakeMainWindowPlace(); };
    d.applyWindowPlace = [] { ApplyMainWindowPlace(); };
    d.screenSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->size() : QSize(1920, 1080);
    };
    d.writeLog = [](qint32 code, qint32 tableCode, qint32 objectId, const QString& text, const QString& extra) {
        WriteLog(LogEvent(code), LogTable(tableCode), objectId, text, extra);
    };
    d.trimEventLog = [] { TrimEventLog(); };

    StorageHooks& h = GetStorageHooks();
    h.FocusOrderInput = [] { FocusWorkAreaInput(); };
    h.ShowProblem = [](const QString& text) { ShowInfo(text, true); };
    h.ShowPaymentNotice = [](const PaymentNoticeInfo& notice) {
        // Found by the refresh on its worker: told on the UI thread.
        if (QThread::currentThread() != qApp->thread()) {
            QMetaObject::invokeMethod(
                qApp, [notice] { ShowInfo(PaymentNoticeText(notice), true); }, Qt::QueuedConnection);
            return;
        }
        ShowInfo(PaymentNoticeText(notice), true);
    };
}

// A stop request of the system (SIGTERM at log-out or shut-down, Ctrl+C in a
// terminal) closes the window the normal way, so the files are written.
// The handler also wakes the UI thread through a pipe, so the close starts at
// once rather than at the next look at the flag.
volatile std::sig_atomic_t g_stopRequested = 0;
int g_stopPipe[2] = {-1, -1};
KAVIO_PROGRAM_STATE_KEPT(g_stopRequested,
                         "set once for the process: the signal handler's, set up before the reset at start");
KAVIO_PROGRAM_STATE_KEPT(g_stopPipe,
                         "set once for the process: the signal handler's, set up before the reset at start");
extern "C" void OnStopSignal(int) {
    g_stopRequested = 1;
    if (g_stopPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
    }
}

QString PaymentNoticeText(const PaymentNoticeInfo& n) {
    const QString copy =
        n.copy.isEmpty() ? ProgramText(ProgramTextId::FileCopyNotMade) : QDir::toNativeSeparators(n.copy);
    const QString amount = RoundMoneyDotText(n.sum);
    switch (n.what) {
    case PaymentNotice::JournalUnreadable: return ProgramText(ProgramTextId::PaymentJournalUnreadable).arg(copy);
    case PaymentNotice::PaidPendingUnreadable: return ProgramText(ProgramTextId::PaidPendingUnreadable).arg(copy);
    case PaymentNotice::ReturnsPendingUnreadable: return ProgramText(ProgramTextId::ReturnsPendingUnreadable).arg(copy);
    case PaymentNotice::CardMayBeCharged:
        return ProgramText(ProgramTextId::PaymentCardMayBeCharged).arg(n.nchek).arg(n.table + 1).arg(amount);
    case PaymentNotice::FinishedCheckReceipt:
        return ProgramText(ProgramTextId::PaymentFinishedAtStart).arg(n.nchek).arg(n.table + 1).arg(amount);
    }
    return QString();
}

} // namespace

// The payment a kill interrupted, the paid states and returns still owed to
// the server (a damaged file of them is told now), and in network mode the
// payment claims the stopped program left on the server that nothing here
// finishes any more.
void FinishPaymentsLeftByAStop() {
    Guarded([] { FinishPaymentJournal(); });
    Guarded([] {
        (void)LoadPendingPaidWrites();
        (void)LoadPendingReturns();
    });
    if (IsNetworkMode())
        WorkstationIdHook();
    if (IsNetworkMode() && TheDbGlobals().CompId > 0)
        Guarded([] {
            try {
                ReleaseClaimsLeftAtStart(TheDbGlobals().CompId, PendingPaidKeys());
            } catch (const DbError& e) {
                qCWarning(lcStorage).noquote() << "Payment claims left by a stop not released:" << e.detail();
            }
        });
}

namespace {

void StopTimers(TAForm1& w) {
    for (QTimer* t :
         {w.Timer1, w.Timer2, w.Timer3, w.TimerAnalizDB, w.Timer_AutVihStolsI, w.Timer_FotoLog, w.Timer_Bron})
        t->stop();
}

} // namespace

QString ProgramFolder() {
    const QByteArray env = qgetenv("KAVIO_EXEDIR");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

namespace {

// The window, the model and the work areas at their start values; the report
// period today.
void StartFresh(TAForm1& w) {
    // The report period starts as today.
    const TDateTime now0 = ServerNow();
    TheDialogExchange().PeriodStart = std::floor(now0);
    TheDialogExchange().PeriodEnd = std::floor(now0) + 1 - 0.00001;

    // The default texts of the check and the reports are the settings'
    // start values; the data file overwrites them.
    // Window place and the welcome page (also set in the constructor).
    w.move(50, 50);
    w.resize(800, 670);
    w.PageControl1->setCurrentIndex(TAForm1::PageWelcome);
    if (SettingsPage* settingsPages = SettingsPageService())
        settingsPages->showPage(0);

    // Every list empty, CurBl and CurOB fresh, the function-key
    // lines, the panel colours and the hall of 301 tables with 10 orders each.
    ResetModel();
    // The two alert windows start empty, both of one size.
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize size = AlertWindow::DefaultSize(screen ? screen->size() : QSize(1920, 1080));
        for (AlertWindow* alert : {w.AdvAlertWindow1, w.AdvAlertWindow2})
            if (alert) {
                alert->clearMessages();
                alert->resize(size);
            }
    }
    WorkstationIdHook();
    // The work areas start empty (the picture list of the hall hidden).
    for (WorkArea* area : WorkAreas())
        area->startFresh(w);
}

// The program folder, the language and the data file (in network mode also
// the database); false when the program is to end. `yazik` is the language
// of "yazik.txt".
bool LoadLanguageAndDataFile(TAForm1& w, qint32& yazik) {
    // Folders.
    if (ThePaths().ExeDir.isEmpty())
        SetExeDir(ProgramFolder());
    QDir().mkpath(ThePaths().FotoDir);

    // The language of "yazik.txt", then the one of the data file.
    Guarded([&] { yazik = ReadYazikIntoLangIndex(); });
    SetLanguageRoot(&w);
    Guarded([] { ApplyLanguage(); });

    // The data file (in network mode also the database and its reference data).
    InstallShellHooks();
    InstallDatabaseLayer();
    WorkstationIdHook();
    DataFileLoad loaded = DataFileLoad::FreshDefaults;
    Guarded([&] { loaded = LoadDataFile(); });
    if (loaded == DataFileLoad::EndProgram)
        return false;
    // The stored column widths reach the list views.
    Guarded([&w] { ApplyStoredColumnWidths(&w); });
    return true;
}

// What follows from the loaded data: the establishment, the first worker, the
// history, the data file's language, the report period of the cash day and
// the function-key lines.
void ApplyLoadedData(qint32 yazik) {
    Settings& s = TheSettings();
    Model& m = TheModel();
    // The establishment filter, and in local mode the next dish ID.
    UpdateZavedFilter();
    if (s.DbMode != StorageMode::Network)
        MaxDishIdPlus3();

    // The first staff member is the current worker.
    if (!m.ListOB.empty()) {
        const AListOB& first = *m.ListOB.front();
        m.CurOB->ID = first.ID;
        m.CurOB->Naim_OB = first.Naim_OB;
        m.CurOB->Otvets = first.Otvets;
    }

    // The history file.
    Guarded([] { LoadHistoryFileAtStart(); });
    // The data file's language.
    if (s.LangIndex != yazik)
        Guarded([] { ApplyLanguage(); });

    // One menu for all establishments only in network mode.
    s.IspEdinMenu = s.IspEdinMenu && s.DbMode == StorageMode::Network;
    m.IspEdinMenuStart = s.IspEdinMenu;

    // The report font by its index in the font list (an error is ignored).
    Guarded([&s] { TakeReportFont(s.ShriftOtch, QFontDatabase::families()); });

    // The report period: the current cash day.
    const TDateTime now = ServerNow();
    TheDialogExchange().PeriodEnd = std::floor(now) + 1 - 0.00001;
    TheDialogExchange().PeriodStart = std::floor(now) + WorkDayClock(s.NachRab);
    if (TheDialogExchange().PeriodStart > now)
        TheDialogExchange().PeriodStart -= 1;

    // The camera of the photo log starts with the areas' step before the
    // state file (the back office's).
    // Twelve function-key lines.
    while (m.ListBlF.size() < size_t(FunctionKeyCount)) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        m.ListBlF.push_back(std::move(line));
    }
}

// The state file with the orders, the payment a kill interrupted, and each
// table's first order with lines.
void LoadOrders() {
    Model& m = TheModel();
    // The areas' screens for the loaded data (the table buttons), then the state file.
    for (WorkArea* area : WorkAreas())
        area->beforeStateLoad();
    Guarded([] { LoadStateFileAtStart(); });
    // Orders changed here that the server had not taken when the program
    // ended wait to be written again, so the first refresh merges them into
    // the stored ones instead of replacing them.
    Guarded([] { RestoreUnsentOrders(); });
    // A payment a kill interrupted is finished from its journal.
    FinishPaymentsLeftByAStop();

    // Each table shows its first order that holds lines.
    for (auto& table : m.ListStolK) {
        for (size_t i = 0; i < table->PLStol.size(); ++i)
            if (!table->PLStol[i]->PLStol.empty()) {
                table->PozZak = quint8(i);
                break;
            }
    }

    // Table 0 is current (and selected unless workers log in).
    for (WorkArea* area : WorkAreas())
        area->afterStateLoad();
}

// The settings that take effect at start: report output, automatic log-out,
// the check counter, kiosk mode and the kitchen's network-only options.
void ApplyStartSettings(TAForm1& w) {
    Settings& s = TheSettings();
    Model& m = TheModel();
    // Report output.
    (s.VivodEkran ? w.Print_N : w.Print_Y)->setChecked(true);

    // Automatic log-out.
    w.Timer_AutVihStolsI->setInterval(std::max(0, s.AutVihStolsI) * 1000);

    // The check counter: with a fixed start the data file has set it to the
    // start number less one; an order still open with a higher number moves
    // it on, so that no two open orders share a number.
    if (s.NNomChetaB) {
        qint32 highest = m.NomCheta;
        for (auto& table : m.ListStolK)
            for (auto& order : table->PLStol)
                highest = std::max(highest, order->NChek);
        m.NomCheta = highest;
    }
    if (m.NomCheta < 0 || m.NomCheta > 999999)
        m.NomCheta = 0;

    // Kiosk mode.
    if (s.BorderIcon)
        EnterKioskMode();

    // The kitchen closes and marks orders only in network mode.
    if (s.DbMode != StorageMode::Network) {
        s.OtmKuh = false;
        s.ZakrZak = false;
        s.ZakrZakSoob = false;
        s.AvtoDobav = true;
    }
}

// The areas' last start steps and the layout.
void FinishWorkAreas(TAForm1& w) {
    // The interface settings and the start folder of the file
    // choosers, from the areas that own them.
    for (WorkArea* area : WorkAreas())
        Guarded([&w, area] { area->finishStart(w); });
    TheModel().StolChanged = false;

    // The card-holder jobs of the day are not part of this build.

    // Look and layout.
    Guarded([] {
        LayoutWorkAreas();
        StatusBarTick();
    });
}

} // namespace

bool TAForm1::FormCreate() {
    StartFresh(*this);
    qint32 yazik = 0;
    if (!LoadLanguageAndDataFile(*this, yazik))
        return false;
    ApplyLoadedData(yazik);
    LoadOrders();
    DropUnpackedAhead();
    ApplyStartSettings(*this);
    FinishWorkAreas(*this);

    // The start screen.
    Guarded([this] { EnterStartScreen(); });
    return true;
}

void TAForm1::EnterStartScreen() {
    Settings& s = TheSettings();
    if (s.RabM) {
        s.WorkMode = s.RabMTip;
        s.PokPriv = false;
        for (int i = 0; i <= 3; ++i)
            ToolBarEx1Items[i]->setEnabled(false);
        if (s.RabMTip == WorkMode::Hall && !s.ParolZ.isEmpty() && s.IspParolZ)
            ToolBarEx1Items[3]->setEnabled(true);
        if (s.RabMTip < ToolBarEx1Items.size())
            ToolBarEx1Items[s.RabMTip]->setEnabled(true);
        if (s.PanelUprvl)
            setToolPanelRolledUp(true);
        PanelToolBar1->update();
    }
    if (s.PokPriv)
        return;
    EnterStartMode();
}

void TAForm1::FormShowSteps() {
    // The clock runs and the start is logged.
    Timer1->start();
    WriteLog(LogEvent::ProgramStart, LogTable::None, 0, QString(), QString());
    WorkstationIdHook();
    // Kiosk mode by the settings.
    if (TheSettings().BorderIcon)
        EnterKioskMode();
    else
        LeaveKioskMode();
    // The keyboard layout of the input.
    InitNativeKeyboardLayout();
    // The areas show their hints and list fonts.
    for (WorkArea* area : WorkAreas())
        Guarded([area] { area->shown(); });
    Guarded([] { ApplyListFonts(); });
    // Settings changed by the start are written.
    if (TheModel().SettingsChanged)
        SaveDataFile(false);
    // Only on the first show: the card-reader library and the areas'
    // devices (fiscal register, card terminal, customer display).
    if (firstShow_) {
        Guarded([] { LoadMainCardReader(); });
        for (WorkArea* area : WorkAreas())
            Guarded([this, area] { area->firstShown(*this); });
    }
    // Shown once.
    firstShow_ = false;
    WorkstationIdHook();
}

bool TAForm1::FormCloseQuery() {
    SaveDataFile(false);
    return true;
}

void TAForm1::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    try {
        // The close is logged.
        WriteLog(LogEvent::ProgramEnd, LogTable::None, 0, QString(), QString());
        // The task bar was never hidden; the areas release their devices.
        for (WorkArea* area : WorkAreas())
            Guarded([area] { area->closing(); });
        // The timers stop.
        StopTimers(*this);
        // The state file, then in network mode the last refresh.
        Guarded([] { SaveStateFileAtClose(); }); // sets StolChanged first
        Guarded([] { SyncAtClose(); });
        // What that refresh could not send waits for the next start.
        Guarded([] { SaveUnsentOrders(); });
        // The database connection closes.
        Guarded([] { CloseDatabaseAtExit(); });
        // The cursor is shown again.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } catch (...) {}
    // The application ends in any case.
    QCoreApplication::quit();
}

namespace {

// Closes the modal box or dialog that is open when a stop is requested, so
// that the start or the close goes on to its end.
void CloseModalOnStop() {
    if (!g_stopRequested)
        return;
    // Mail or an internet check under way stops at once.
    CancelOffUiThreadWork();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace

int ProgramMain(int argc, char** argv, DialogService* dialogs) {
    // A stop request is taken from the first moment: it never kills the
    // program in the middle of its start, with its lock file left behind.
    if (g_stopPipe[0] < 0 && ::pipe2(g_stopPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        g_stopPipe[0] = g_stopPipe[1] = -1;
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);

    // No code is loaded from the program's own folder.
    const QString programFolder = ProgramFileFolder();
    const QStringList planted = PluginEntriesIn(programFolder);
    if (!planted.isEmpty()) {
        TellPluginFolderRefusal(programFolder, planted, dialogs);
        return 1;
    }
    GuardedApplication app(argc, argv);
    ShutOutPluginFolders({programFolder, QCoreApplication::applicationDirPath(), ProgramFolder()});
    // Every window of the program, its message boxes too, carries its icon.
    QApplication::setWindowIcon(ProgramIcon());
    // A stop request that came before the loop is taken by the first look.
    QTimer stopWatch;
    stopWatch.setSingleShot(true);
    QObject::connect(&stopWatch, &QTimer::timeout, &app, CloseModalOnStop);
    std::unique_ptr<QSocketNotifier> stopNotifier;
    if (g_stopPipe[0] >= 0) {
        stopNotifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
        QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &stopWatch, [&stopWatch] {
            char drain[16];
            while (::read(g_stopPipe[0], drain, sizeof drain) > 0) {}
            stopWatch.start(0);
        });
    }
    stopWatch.start(0);

    ResetProgramState();
    SetExeDir(ProgramFolder());
    if (dialogs)
        SetDialogService(dialogs);
    // The state and data files are compressed and written off the UI thread.
    SetBackgroundSaving(true);

    // The program folder and its files, before anything is read or written:
    // a file the program cannot read, or a link at a file's name, ends the
    // start with its reason; rights others have are said.
    {
        Guarded([] { ReadYazikIntoLangIndex(); });
        const ProgramFolderCheck check = CheckProgramFolder(ThePaths().ExeDir);
        if (!check.refusal.isEmpty()) {
            ShowInfo(check.refusal, true);
            SetDialogService(nullptr);
            return 1;
        }
        if (!check.warning.isEmpty())
            ShowInfo(check.warning, true);
    }

    // One copy per program folder.
    SingleInstance instance(ThePaths().ExeDir);
    if (instance.anotherRuns()) {
        ShowAlreadyRunning();
        SetDialogService(nullptr);
        return 0;
    }
    // The data and state files are read and unpacked while the window is built.
    UnpackAhead({DataFilePath(), StateFilePath()});

    // The main window.
    int code = 0;
    {
        TAForm1 form;
        // An error of a step that is not optional ends the creation there;
        // the window still opens, as far as it got.
        bool created = true;
        try {
            created = form.FormCreate();
        } catch (const std::exception& e) {
            ShowInfo(QString::fromUtf8(e.what()), true);
        } catch (...) {
            ShowInfo(ProgramText(ProgramTextId::StartFailed), true);
        }
        DropUnpackedAhead();
        if (!created) {
            SetDialogService(nullptr);
            return 0;
        }
        // The language of the language file.
        ApplyYazikLanguage();

        // The administrator notice, at every start.
        if (!g_stopRequested)
            ShowAdminNotice();

        // The message loop; a stop request closes the window the normal way.
        QObject::connect(&stopWatch, &QTimer::timeout, &form, [&form] {
            if (g_stopRequested)
                form.close();
        });
        stopWatch.start(0); // a stop requested during the start
        form.show();
        code = app.exec();
        if (!form.closed()) {
            // The loop ended without the window being closed: the same steps.
            form.FormCloseQuery();
            form.FormClose();
        }
    }
    SetDialogService(nullptr);
    return code;
}

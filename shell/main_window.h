#pragma once
// The main window: created once at start, it lives until the program ends and
// owns the components the subsystems share (work pages, tool bars, status bar,
// alert windows, timers). The subsystems' work areas (shell/work_area.h)
// build their own widgets into its pages from the constructor and keep them.
#include <QMainWindow>
#include <QList>

class AlertWindow;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QUrl;
class QToolBar;
class QToolButton;

class TAForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TAForm1(QWidget* parent = nullptr);
    ~TAForm1() override;

    // Pages of PageControl1, in their index order.
    enum Page {
        PageHall = 0,       // TabSheet_Ad_Of
        PageSettings = 1,   // TabSheet_Nastr
        PageCashDesk = 2,   // TabSheet_Zakr_Kass
        PageWelcome = 3,    // TabSheet_Privestv
        PageBackOffice = 4, // TabSheet_Admin
        PageKitchen = 5,    // TabSheet_Kuhna
        PageScheme = 6,     // TabSheet_Stoli
    };

    // The start-up and shut-down steps. The window's constructor only builds
    // the widgets; the program's main block runs FormCreate once after it.
    // False when the program must end (the data file said so).
    bool FormCreate();
    void FormShowSteps();
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    void EnterStartScreen();
    bool firstShow() const { return firstShow_; }
    bool closed() const { return closed_; }

    // The work screens (tabs hidden).
    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet_Ad_Of = nullptr;
    QWidget* TabSheet_Nastr = nullptr;
    QWidget* TabSheet_Zakr_Kass = nullptr;
    QWidget* TabSheet_Privestv = nullptr;
    QWidget* TabSheet_Admin = nullptr;
    QWidget* TabSheet_Kuhna = nullptr;
    QWidget* TabSheet_Stoli = nullptr;

    // The control panel with its three tool bars.
    QWidget* PanelToolBar1 = nullptr; // roll-up panel
    QToolButton* PanelToolBar1Caption = nullptr;
    QWidget* PanelToolBar1Body = nullptr;    // what rolling up hides
    QToolBar* ToolBarEx1 = nullptr;          // the five work modes
    QList<QAction*> ToolBarEx1Items;         // 0 back office .. 4 settings
    QActionGroup* ToolBarEx1Group = nullptr; // one mode selected at a time
    QToolBar* ToolBarEx2 = nullptr;          // item 0: save settings and data
    QList<QAction*> ToolBarEx2Items;
    QToolBar* ToolBarEx3 = nullptr;  // help, mail, web site
    QList<QAction*> ToolBarEx3Items; // item 1 (mail) may be removed
    bool toolPanelRolledUp() const { return toolPanelRolledUp_; }
    void setToolPanelRolledUp(bool rolledUp);
    void setToolPanelRollable(bool rollable);

    // Report output: screen (preview) or printer; one of the two is down.
    QToolButton* Print_N = nullptr;
    QToolButton* Print_Y = nullptr;
    QButtonGroup* PrintOutputGroup = nullptr;
    // The captions of the frame's own buttons in the UI language in force
    // (after each caption pass).
    void applyLanguage();

    // The status bar.
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QLabel* StatusPanel3 = nullptr;
    QProgressBar* Gauge = nullptr;   // hidden until a progress or the kitchen countdown
    QLineEdit* Edit_Strih = nullptr; // hidden barcode and card input

    // The welcome page.
    QPushButton* WelcomePicture = nullptr;
    QPushButton* ButtonLabel_Priv1 = nullptr;
    QPushButton* ButtonLabel_Priv2 = nullptr;
    QPushButton* ButtonLabel_Priv3 = nullptr;

    // Timers of the window: all created stopped.
    QTimer* Timer1 = nullptr;             // 1 s: the status bar clock
    QTimer* Timer2 = nullptr;             // 1.5 s: a typed table or modifier number
    QTimer* Timer3 = nullptr;             // 30 s: saving the state file in the hall
    QTimer* TimerAnalizDB = nullptr;      // the network refresh; interval set by each mode
    QTimer* Timer_AutVihStolsI = nullptr; // automatic log-out of the waiter
    QTimer* Timer_Bron = nullptr;         // 59 s: reservation check
    QTimer* Timer_FotoLog = nullptr;      // photo-log motion check
    QTimer* Timer_Strih = nullptr;        // 0.5 s: barcode input check
    QTimer* Timer6 = nullptr;             // step-wise deletion of an establishment's orders

    // The pop-up windows: messages between workstations, the table note.
    AlertWindow* AdvAlertWindow1 = nullptr;
    AlertWindow* AdvAlertWindow2 = nullptr;

    // Set while a change of the window's frame shows it again: that is not a
    // new show of the window, so the show steps do not run.
    bool reshowing = false;

signals:
    // A click on the welcome page's picture or on one of its labels.
    void welcomeClicked();
    // The control panel was rolled up or down by hand.
    void toolPanelRollUpChanged(bool rolledUp);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildPages();
    void buildToolPanel();
    void buildStatusBar();
    void buildWelcomePage();
    void buildTimers();
    void buildAlerts();

    bool firstShow_ = true;
    bool closed_ = false;
    bool toolPanelRolledUp_ = false;
    bool toolPanelRollable_ = true;
};

// The main window once it exists (nullptr before and after).
TAForm1* AForm1();

// The shared look: the list fonts (the welcome page's, then each work
// area's), the hints of the tool bars, the roll-up of the control panel.
void ApplyListFonts();
void ApplyHintsSetting();
void ApplyToolPanelMode();

// Enables or disables a splitter: of a QSplitter only its handles, so the
// panes it holds stay usable. The move handlers disable a splitter at its
// limit; the clock tick gives it back.
void SetSplitterEnabled(QWidget* splitter, bool enabled);
// The sample panel of the kitchen settings (ExPanel_NK) keeps its size.
void ExPanel_NKResize(QWidget* panel);

// Addresses of the third tool bar: the help file in the program folder, a new
// mail to our support, our web site.
inline constexpr const char* SupportMailAddress = "support@kavio.example";
inline constexpr const char* WebSiteAddress = "www.kavio.example";
// The help page of the screen the window shows (the contents on the welcome
// page), in the help language of the UI language.
QString HelpPageOfScreen();
QUrl HelpFileUrl();
QUrl SupportMailUrl();
QUrl WebSiteUrl();

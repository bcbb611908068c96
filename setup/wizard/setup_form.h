#pragma once
// The installer's wizard: description, licence, installation folder,
// start-menu folder, confirmation with the progress of the installation, and
// the language to start with. A fixed-size window; Next ("Далее >") advances
// one page and performs that page's step, Back goes one page back, Cancel and
// the window's close button ask before they end the installer.
#include "setup/install/installer.h"
#include "setup/install/setup_identity.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;

// What the wizard does outside itself at its end: the real actions
// (DefaultSetupSeams), which tests replace.
struct SetupTestSeams {
    std::function<void(const QUrl&)> openUrl;
    // Starts the installed program in its folder; false when it could not.
    std::function<bool(const QString& program, const QString& folder)> startProgram;
};
SetupTestSeams DefaultSetupSeams();

// The vendor's page opened at the end.
QUrl VendorPageUrl();

class TSetupForm : public QWidget {
    Q_OBJECT
public:
    TSetupForm(const QString& setupFile, const SetupIdentity& identity, SetupTestSeams seams = DefaultSetupSeams(),
               QWidget* parent = nullptr);

    int pageIndex() const { return pageIndex_; }
    bool finished() const { return finished_; }
    QString installFolder() const { return ss; }
    QString mainProgram() const { return MP; }

    QLabel* Label_verh;
    QStackedWidget* PageControl1;
    QPushButton* Button_Otmena;
    QPushButton* Button_Back;
    QPushButton* Button_Next;
    // Page 0: description.
    QPlainTextEdit* Memo_Opisanie;
    // Page 1: licence agreement.
    QPlainTextEdit* Memo_Licenz;
    QCheckBox* CheckBox_Soglas;
    // Page 2: installation folder.
    QTreeView* TreeView_Papki;
    QLineEdit* Edit_Katalog;
    QLabel* Label_Mesto;
    // Page 3: start-menu folder.
    QLabel* Label_Papka;
    QLineEdit* Edit_Papka;
    QCheckBox* CheckBox_Pusk;
    QListWidget* ListBox_Papki;
    // Page 4: confirmation and progress.
    QLabel* Label_Ustanov;
    QCheckBox* CheckBox_Desktop;
    QProgressBar* Gauge;
    // Page 5: the language to start with.
    QList<QRadioButton*> RadioButton_Lang;
    QLabel* Label_Lang;
    QCheckBox* CheckBox_Zapusk;

    // The folder the tree shows (the parent of the installation folder).
    QString treeFolder() const;
    void setTreeFolder(const QString& folder);

public slots:
    void Button_NextClik();
    void Button_BackClick();
    void Button_OtmenaClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void showPage(int index);
    void Catal();
    void Ustanov();
    void Finish();
    bool askCancel();
    // Says that the installed program runs from the folder and offers to wait
    // until it is closed; false when the installation does not go on now.
    bool waitForRunningProgram(const QString& folder);

    QString setupFile_;
    SetupIdentity identity_;
    SetupTestSeams seams_;
    QFileSystemModel* folders_ = nullptr;
    qint64 payloadSize_ = 0;
    int pageIndex_ = 0;
    bool finished_ = false;
    bool closing_ = false;
    bool done_ = false;
    bool waiting_ = false; // waiting until the running program is closed
    InstallResult installed_;
    // The installer's state.
    QString ss;             // the installation folder
    QString MP;             // the installed main program
    QString menuFolderName; // written to the record as Nazva_Papki
    bool menuFlag = true;
    bool desktopFlag = true;
};

// The Cancel question: Yes ends the installer.
QString CancelQuestion();
// Padded with 15 blanks on each side, caption "Внимание", Yes and No, after
// the warning beep; true on Yes.
bool Okno_mbYes_No(const QString& text);
// The question when the installed program runs from the installation folder.
QString RunningProgramQuestion(const QString& folder);
// The UI-language index "yazik.txt" of an installation folder holds; -1
// when there is none.
int InstalledLanguageIndex(const QString& folder);
// The free-space label of the folder page.
QString FreeSpaceText(qint64 needBytes, const QString& mountRoot, qint64 freeBytes);

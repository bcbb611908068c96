/*
 * Runs the installer wizard: one window with a header band, a stack of six pages and
 * Cancel/Back/Next buttons, driven by a single index, pageIndex_. Button_NextClik checks the page
 * being left, moves the index on, and sets up the page it lands on. Button_BackClick reuses that
 * same path by stepping the index back two first. Page 5 runs Ustanov, which may first wait in a
 * nested event loop for a running copy to close, then installs while reporting progress. Finish
 * writes the language choice and then opens the page and the program through the test seams. The
 * flags closing_, finished_, done_ and waiting_ decide what Cancel and closing the window do.
 */
#include "setup/wizard/setup_form.h"

#include "platform/desktop/program_icon.h"
#include "platform/desktop/special_folders.h"
#include "platform/dialogs/dialog_service.h"
#include "setup/common/install_record.h"
#include "setup/install/installer.h"
#include "setup/payload/payload.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtEndian>

// The texts live in the setup library, which a program links statically.
static void InitSetupResources() { Q_INIT_RESOURCE(setup); }

namespace {
// Caption of the Next button on pages 0 to 3; page 4 and the end of the install replace it, so
// Button_NextClik puts it back below page 4.
const QString kNext = QStringLiteral("Далее >");
// Fifteen spaces used to pad message texts, both around the whole text and before the second
// paragraph of the cancel question.
const QString kPad = QString(15, QLatin1Char(' '));

// The languages of the last page, in the order of their indexes, each with
// its line asking to choose the language to start with.
struct StartLanguage {
    // UTF-16 literals, turned into QString with QString::fromUtf16 when the page is built.
    const char16_t* name;
    const char16_t* prompt;
};
// Twelve entries; buildPages makes one radio button per entry, so an entry's index here is the
// index Finish writes and InstalledLanguageIndex reads back.
const StartLanguage kLanguages[] = {
    {u"Русский", u"Выберите язык для старта"},      {u"English", u"Choose the language to start with"},
    {u"Ўзбекча", u"Ишга тушириш тилини танланг"},   {u"Беларускi", u"Выберыце мову для старту"},
    {u"Український", u"Виберіть мову для старту"},  {u"Монгол хэл", u"Эхлэх хэлээ сонгоно уу"},
    {u"Polski", u"Wybierz język startowy"},         {u"հայերեն", u"Ընտրեք մեկնարկի լեզուն"},
    {u"Български", u"Изберете език за стартиране"}, {u"Қазақ", u"Іске қосу тілін таңдаңыз"},
    {u"Azərbaycanca", u"Başlanğıc dilini seçin"},   {u"ქართული", u"აირჩიეთ გაშვების ენა"},
};

// Gives an empty text when the resource is missing, so the page shows an empty memo rather than
// failing.
QString ResourceText(const QString& name) {
    QFile f(QStringLiteral(":/setup/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The second picture of the header band (the first is the program's icon).
QPixmap Stripe() {
    // A 60 by 40 transparent picture with four bars that rise from the bottom edge and darken step
    // by step.
    QPixmap pm(60, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Bar i starts at x = 8 + 13i and is 9 wide and 9(i+1) tall, so its top is at 40 - 9(i+1). For
    // example, bar 3 spans x 47 to 55 and y 4 to 40, with darker factor 145.
    for (int i = 0; i < 4; ++i)
        p.fillRect(8 + i * 13, 40 - (i + 1) * 9, 9, (i + 1) * 9, QColor(0xE6, 0x7E, 0x22).darker(100 + i * 15));
    return pm;
}

// Finds the mount root for a path that may not exist yet, by climbing to its nearest existing
// ancestor.
QString DriveRootOf(const QString& path) {
    QString p = QDir::cleanPath(path);
    // Stops at an existing path or where path() no longer changes, as for "/" or "." after a
    // relative name, so the loop always ends.
    while (!QFileInfo::exists(p) && QFileInfo(p).path() != p)
        p = QFileInfo(p).path();
    const QStorageInfo storage(p);
    // Falls back to "/" when no storage can be found for the ancestor.
    return storage.isValid() ? storage.rootPath() : QStringLiteral("/");
}
} // namespace

// The real actions behind the seams; a test can pass its own SetupTestSeams, or leave members
// empty, which Finish checks before calling.
SetupTestSeams DefaultSetupSeams() {
    SetupTestSeams seams;
    seams.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    seams.startProgram = [](const QString& program, const QString& folder) {
        // Starts the program with no arguments and the installation folder as its working
        // directory, detached from the installer.
        return QProcess::startDetached(program, {}, folder);
    };
    return seams;
}

// The page Finish opens after a successful install, unless the installer runs as root.
QUrl VendorPageUrl() { return QUrl(QStringLiteral("https://www.kavio.example/index.php?id=149&spm=8")); }

// The question Cancel and closing the window ask before the install has finished.
QString CancelQuestion() {
    return QStringLiteral("Установка ") + ProductTitle() + QStringLiteral(" на ваш компьютер ещё не завершена.") +
           QStringLiteral("\n\n") + kPad + QStringLiteral("Вы желаете прервать процесс установки?");
}

// Beeps, then asks a Yes/No warning with the padded text; only an answer of Yes gives true, so
// dismissing the dialog counts as No.
bool Okno_mbYes_No(const QString& text) {
    Dialogs().beep(BeepKind::Warning);
    MessageRequest r;
    r.caption = QStringLiteral("Внимание");
    r.text = kPad + text + kPad;
    r.buttons = MsgButtons::YesNo;
    r.icon = MsgIcon::Warning;
    return Dialogs().message(r) == MsgAnswer::Yes;
}

// Reads the language index an earlier install left in the folder; gives -1 when the file is absent
// or unreadable.
int InstalledLanguageIndex(const QString& folder) {
    QFile f(QDir(folder).filePath(QLatin1String(kLanguageIndexFile)));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Reading up to 5 bytes lets a file longer than 4 bytes be told apart. A 4-byte file gives its
    // little-endian int32 (bytes 01 00 00 00 give 1), while a 3- or 5-byte file gives -1.
    const QByteArray bytes = f.read(5);
    return bytes.size() == 4 ? qFromLittleEndian<qint32>(bytes.constData()) : -1;
}

// Builds the line under the folder tree: the space needed, rounded up to whole Mb, and the space
// free, rounded down and never below 0.
QString FreeSpaceText(qint64 needBytes, const QString& mountRoot, qint64 freeBytes) {
    QLocale c = QLocale::c();
    // The C locale omits group separators by default; the default options bring them back, so only
    // the free figure is grouped (12345 shows as 12,345).
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    // Rounds up: 1 byte gives 1 Mb, 1048576 bytes give 1 Mb, and 1048577 bytes give 2 Mb.
    const qint64 needMb = (needBytes + 1048575) / 1048576;
    return QStringLiteral("Программе необходимо %1 Mb. На диске  %2:  %3 Mb свободно.")
        .arg(needMb)
        .arg(mountRoot, c.toString(std::max<qint64>(freeBytes, 0) / 1048576));
}

TSetupForm::TSetupForm(const QString& setupFile, const SetupIdentity& identity, SetupTestSeams seams, QWidget* parent)
    : QWidget(parent), setupFile_(setupFile), identity_(identity), seams_(std::move(seams)),
      menuFolderName(ProductTitle()) {
    // Must come before buildPages, which loads the description and licence texts from these
    // resources.
    InitSetupResources();
    setObjectName(QStringLiteral("Form_Setup"));
    setWindowTitle(QStringLiteral("Установка - ") + ProductTitle());
    setWindowIcon(ProgramIcon());
    setFixedSize(494, 364);
    Payload payload;
    PayloadCheck check;
    // payloadSize_ is set only when the trailer reads and its sizes add up; the SHA-256 checks
    // wait for the install itself.
    if (ReadPayload(setupFile_, payload, check))
        payloadSize_ = payload.totalSize();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The header band: the page title and two pictures.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel_verh"));
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    header->setPalette(pal);
    header->setFixedHeight(56);
    auto* hl = new QHBoxLayout(header);
    auto* image1 = new QLabel(header);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(ProgramIconPixmap(40));
    Label_verh = new QLabel(header);
    Label_verh->setObjectName(QStringLiteral("Label_verh"));
    QFont tf = Label_verh->font();
    tf.setBold(true);
    Label_verh->setFont(tf);
    Label_verh->setWordWrap(true);
    auto* image2 = new QLabel(header);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setPixmap(Stripe());
    hl->addWidget(image1);
    hl->addWidget(Label_verh, 1);
    hl->addWidget(image2);
    outer->addWidget(header);

    // The pages in the order of pageIndex_; buildPages adds them so that widget index equals page
    // number.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    // The bottom band.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_niz"));
    auto* bl = new QHBoxLayout(bottom);
    Button_Otmena = new QPushButton(QStringLiteral("Отмена"), bottom);
    Button_Otmena->setObjectName(QStringLiteral("Button_Otmena"));
    Button_Back = new QPushButton(QStringLiteral("< Назад"), bottom);
    Button_Back->setObjectName(QStringLiteral("Button_Back"));
    Button_Next = new QPushButton(kNext, bottom);
    Button_Next->setObjectName(QStringLiteral("Button_Next"));
    Button_Next->setDefault(true);
    bl->addWidget(Button_Otmena);
    bl->addStretch(1);
    bl->addWidget(Button_Back);
    bl->addWidget(Button_Next);
    outer->addWidget(bottom);

    // Builds the pages before the buttons are connected and before the first Button_NextClik,
    // which uses the page widgets.
    buildPages();
    connect(Button_Next, &QPushButton::clicked, this, &TSetupForm::Button_NextClik);
    connect(Button_Back, &QPushButton::clicked, this, &TSetupForm::Button_BackClick);
    connect(Button_Otmena, &QPushButton::clicked, this, &TSetupForm::Button_OtmenaClick);

    // Page 0.
    pageIndex_ = -1;
    // With the index at -1, this first Next moves to page 0 and sets its header and buttons
    // through the same path as every later step.
    Button_NextClik();
}

void TSetupForm::buildPages() {
    // Creates a page inside the stack and appends it, so page numbers follow the order of the
    // blocks below.
    auto page = [this](const char* name) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QLatin1String(name));
        PageControl1->addWidget(w);
        return w;
    };
    // 0: description.
    {
        QWidget* w = page("TabSheet_Opisanie");
        auto* l = new QVBoxLayout(w);
        Memo_Opisanie = new QPlainTextEdit(w);
        Memo_Opisanie->setObjectName(QStringLiteral("Memo_Opisanie"));
        Memo_Opisanie->setReadOnly(true);
        Memo_Opisanie->setPlainText(ResourceText(QStringLiteral("description.txt")));
        l->addWidget(Memo_Opisanie);
    }
    // 1: licence agreement.
    {
        QWidget* w = page("TabSheet_Licenz");
        auto* l = new QVBoxLayout(w);
        Memo_Licenz = new QPlainTextEdit(w);
        Memo_Licenz->setObjectName(QStringLiteral("Memo_Licenz"));
        Memo_Licenz->setReadOnly(true);
        Memo_Licenz->setPlainText(ResourceText(QStringLiteral("licence.txt")));
        CheckBox_Soglas =
            new QCheckBox(QStringLiteral("Принимаю условия соглашения. Для продолжения нажмите кнопку Далее."), w);
        CheckBox_Soglas->setObjectName(QStringLiteral("CheckBox_Soglas"));
        QFont boxFont = CheckBox_Soglas->font();
        boxFont.setPointSizeF(boxFont.pointSizeF() * 0.9);
        CheckBox_Soglas->setFont(boxFont);
        // Ticking the box enables Next and unticking disables it; page 1's setup starts unticked
        // with Next disabled.
        connect(CheckBox_Soglas, &QCheckBox::toggled, Button_Next, &QPushButton::setEnabled);
        l->addWidget(Memo_Licenz);
        l->addWidget(CheckBox_Soglas);
    }
    // 2: installation folder.
    {
        QWidget* w = page("TabSheet_Katalog");
        auto* l = new QVBoxLayout(w);
        Edit_Katalog = new QLineEdit(w);
        Edit_Katalog->setObjectName(QStringLiteral("Edit_Katalog"));
        Edit_Katalog->setReadOnly(true);
        // Lists folders only, without "." and "..", from the file-system root.
        folders_ = new QFileSystemModel(this);
        folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        folders_->setRootPath(QStringLiteral("/"));
        TreeView_Papki = new QTreeView(w);
        TreeView_Papki->setObjectName(QStringLiteral("TreeView_Papki"));
        TreeView_Papki->setModel(folders_);
        // Keeps only the name column; size, type and date columns are hidden.
        for (int c = 1; c < folders_->columnCount(); ++c)
            TreeView_Papki->hideColumn(c);
        TreeView_Papki->header()->hide();
        // Each change of the current folder refreshes the target path and the free-space line
        // through Catal.
        connect(TreeView_Papki->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Catal(); });
        Label_Mesto = new QLabel(w);
        Label_Mesto->setObjectName(QStringLiteral("Label_Mesto"));
        Label_Mesto->setWordWrap(true);
        l->addWidget(Edit_Katalog);
        l->addWidget(TreeView_Papki, 1);
        l->addWidget(Label_Mesto);
    }
    // 3: start-menu folder.
    {
        QWidget* w = page("TabSheet_Pusk");
        auto* l = new QVBoxLayout(w);
        Label_Papka = new QLabel(w);
        Label_Papka->setObjectName(QStringLiteral("Label_Papka"));
        Label_Papka->setWordWrap(true);
        CheckBox_Pusk = new QCheckBox(QStringLiteral("Прописать в Пуск -> программы."), w);
        CheckBox_Pusk->setObjectName(QStringLiteral("CheckBox_Pusk"));
        Edit_Papka = new QLineEdit(w);
        Edit_Papka->setObjectName(QStringLiteral("Edit_Papka"));
        ListBox_Papki = new QListWidget(w);
        ListBox_Papki->setObjectName(QStringLiteral("ListBox_Papki"));
        // Ticking the box enables the name field and the list. menuFlag turns true here but is
        // only cleared on page 4, where it takes the box's state.
        connect(CheckBox_Pusk, &QCheckBox::toggled, this, [this](bool on) {
            Edit_Papka->setEnabled(on);
            ListBox_Papki->setEnabled(on);
            if (on)
                menuFlag = true;
        });
        // Picking an existing start-menu folder copies its name into the field; an empty name, as
        // when the list is cleared, leaves the field alone.
        connect(ListBox_Papki, &QListWidget::currentTextChanged, this, [this](const QString& name) {
            if (!name.isEmpty())
                Edit_Papka->setText(name);
        });
        l->addWidget(Label_Papka);
        l->addWidget(CheckBox_Pusk);
        l->addWidget(Edit_Papka);
        l->addWidget(ListBox_Papki, 1);
    }
    // 4: confirmation, then the progress of the installation.
    {
        QWidget* w = page("TabSheet_Ustanov");
        auto* l = new QVBoxLayout(w);
        Label_Ustanov = new QLabel(w);
        Label_Ustanov->setObjectName(QStringLiteral("Label_Ustanov"));
        Label_Ustanov->setWordWrap(true);
        CheckBox_Desktop = new QCheckBox(QStringLiteral("Поместить иконку на рабочий стол."), w);
        CheckBox_Desktop->setObjectName(QStringLiteral("CheckBox_Desktop"));
        Gauge = new QProgressBar(w);
        Gauge->setObjectName(QStringLiteral("Gauge"));
        Gauge->setRange(0, 100);
        // Hidden until Ustanov starts, and hidden again when it ends or fails.
        Gauge->hide();
        l->addWidget(Label_Ustanov);
        l->addWidget(CheckBox_Desktop);
        l->addStretch(1);
        l->addWidget(Gauge);
    }
    // 5: the language to start with.
    {
        QWidget* w = page("TabSheet_Yazik");
        auto* l = new QHBoxLayout(w);
        auto* radios = new QGridLayout;
        radios->setVerticalSpacing(0);
        int i = 0;
        for (const StartLanguage& lang : kLanguages) {
            auto* r = new QRadioButton(QString::fromUtf16(lang.name), w);
            r->setObjectName(QStringLiteral("RadioButton_Lang%1").arg(i));
            // Fills six rows and then a second column: i % 6 is the row and i / 6 the column, so
            // language 7 goes to row 1, column 1.
            radios->addWidget(r, i % 6, i / 6);
            RadioButton_Lang << r;
            ++i;
        }
        // Starts on the first language; InstalledLanguageIndex may change this after an install.
        RadioButton_Lang.first()->setChecked(true);
        CheckBox_Zapusk = new QCheckBox(QStringLiteral("Запуск установленной программы."), w);
        CheckBox_Zapusk->setObjectName(QStringLiteral("CheckBox_Zapusk"));
        CheckBox_Zapusk->setChecked(true);
        // Sits in row 6, under both columns of languages.
        radios->addWidget(CheckBox_Zapusk, 6, 0, 1, 2);
        Label_Lang = new QLabel(w);
        Label_Lang->setObjectName(QStringLiteral("Label_Lang"));
        QStringList prompts;
        for (const StartLanguage& lang : kLanguages)
            prompts << QString::fromUtf16(lang.prompt);
        // Shows every language's prompt at once, one per line.
        Label_Lang->setText(prompts.join(QLatin1Char('\n')));
        QFont small = Label_Lang->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        Label_Lang->setFont(small);
        l->addLayout(radios, 1);
        l->addWidget(Label_Lang);
    }
}

// An empty text when nothing is selected in the tree.
QString TSetupForm::treeFolder() const {
    const QModelIndex index = TreeView_Papki->currentIndex();
    return index.isValid() ? folders_->filePath(index) : QString();
}

void TSetupForm::setTreeFolder(const QString& folder) {
    // An unknown path gives an invalid index, which clears the current item, and Catal then does
    // nothing.
    const QModelIndex index = folders_->index(folder);
    TreeView_Papki->setCurrentIndex(index);
    TreeView_Papki->scrollTo(index);
    Catal();
}

// Ignores an index outside the stack.
void TSetupForm::showPage(int index) {
    if (index >= 0 && index < PageControl1->count())
        PageControl1->setCurrentIndex(index);
}

// Does nothing without a selected folder. The target shown is the selected folder with
// ProductTitle() appended, matching what page 4 builds into ss.
void TSetupForm::Catal() {
    const QString folder = treeFolder();
    if (folder.isEmpty())
        return;
    Edit_Katalog->setText(QDir(folder).filePath(ProductTitle()));
    const QStorageInfo storage(folder);
    // When the folder has no storage, the root comes from its nearest existing ancestor and the
    // free space reads 0.
    Label_Mesto->setText(FreeSpaceText(payloadSize_, storage.isValid() ? storage.rootPath() : DriveRootOf(folder),
                                       storage.isValid() ? storage.bytesAvailable() : 0));
}

// Each call validates the page being left (still the old pageIndex_), advances the index at most
// to 6, then sets up the new page. A check that fails returns before anything changes.
void TSetupForm::Button_NextClik() {
    // The start-menu folder is one path component; the page stays until it is.
    if (pageIndex_ == 3 && CheckBox_Pusk->isChecked() && !IsValidMenuFolderName(Edit_Papka->text())) {
        MessageRequest r;
        r.caption = QStringLiteral("Внимание");
        r.text = QStringLiteral("Имя папки в Пуск -> программы должно быть одним именем папки: "
                                "не пустым, без знаков / и \\ и без пробелов в начале и в конце.");
        r.icon = MsgIcon::Warning;
        Dialogs().message(r);
        return;
    }
    // The installation goes into a folder chosen in the tree, never into
    // whatever the current folder happens to be.
    if (pageIndex_ == 2 && !QDir::isAbsolutePath(treeFolder())) {
        MessageRequest r;
        r.caption = QStringLiteral("Внимание");
        r.text = QStringLiteral("Выберите папку, в которую устанавливается программа.");
        r.icon = MsgIcon::Warning;
        Dialogs().message(r);
        return;
    }
    if (pageIndex_ < 6)
        ++pageIndex_;
    if (pageIndex_ < 4)
        Button_Next->setText(kNext);
    // Back is hidden on page 0 and for good once the install has finished.
    Button_Back->setVisible(pageIndex_ > 0 && !finished_);
    switch (pageIndex_) {
    case 0:
        Label_verh->setText(QStringLiteral("Описание ") + ProductTitle());
        Button_Next->setEnabled(true);
        break;
    case 1:
        Label_verh->setText(QStringLiteral("Лицензионное соглашение на  ") + ProductTitle());
        // Unticking emits no toggled signal when the box is already unticked, so Next is also
        // disabled directly.
        CheckBox_Soglas->setChecked(false);
        Button_Next->setEnabled(false);
        break;
    case 2: {
        Label_verh->setText(QStringLiteral("Выбор каталога для  ") + ProductTitle());
        Button_Next->setEnabled(true);
        // Starts the tree at the parent folder from the earlier install record, if any, through
        // DefaultParentFolder. Returning here by Back resets the choice again.
        const QString earlier = RecordedInstallFolder(ReadInstallRecord());
        setTreeFolder(DefaultParentFolder(earlier, identity_));
        break;
    }
    case 3: {
        Label_verh->setText(QStringLiteral("Программа ") + ProductTitle() + QStringLiteral(" в Пуск -> программы"));
        // ss takes the parent folder chosen in the tree. Coming back from page 4 resets it here,
        // so page 4 appends ProductTitle() only once.
        ss = treeFolder();
        Label_Papka->setText(QStringLiteral("Папка ") + ProductTitle() +
                             QStringLiteral(". Для продолжения нажмите кнопку Далее."));
        Edit_Papka->setText(menuFolderName);
        CheckBox_Pusk->setChecked(menuFlag);
        Edit_Papka->setEnabled(menuFlag);
        ListBox_Papki->setEnabled(menuFlag);
        ListBox_Papki->clear();
        // Offers the folders already present in the programs menu, sorted by name.
        QDir programs(SpecialFolderPath(CSIDL_PROGRAMS));
        ListBox_Papki->addItems(programs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
        break;
    }
    case 4:
        Label_verh->setText(QStringLiteral("Установка  ") + ProductTitle());
        // The entered menu folder name and tick are kept, so a return to page 3 shows them again.
        menuFolderName = Edit_Papka->text();
        ss = QDir(ss).filePath(ProductTitle());
        menuFlag = CheckBox_Pusk->isChecked();
        Label_Ustanov->setText(QStringLiteral("Устанавливается в ") + ss);
        CheckBox_Desktop->setChecked(desktopFlag);
        Button_Next->setText(QStringLiteral("Установить"));
        break;
    case 5:
        // On failure or refusal, Ustanov has set pageIndex_ back to 4 and page 4 stays on screen.
        // The early return skips showPage for page 5.
        Ustanov();
        if (!finished_)
            return;
        break;
    case 6:
        Finish();
        // Set before close() so closeEvent accepts without asking or calling Finish a second time.
        closing_ = true;
        close();
        return;
    }
    showPage(pageIndex_);
}

// Steps back two and lets Next step forward one, so page 3 becomes page 2 and that page's setup
// runs again. For example, returning to page 1 unticks the licence box.
void TSetupForm::Button_BackClick() {
    pageIndex_ -= 2;
    Button_NextClik();
}

// Installs into ss with the choices from pages 3 and 4, with every button disabled while it runs.
// On success the next Next shows page 5.
void TSetupForm::Ustanov() {
    Button_Next->setText(QStringLiteral("Установка"));
    Button_Next->setEnabled(false);
    Button_Back->setEnabled(false);
    Button_Otmena->setEnabled(false);
    Gauge->setValue(0);
    Gauge->show();
    desktopFlag = CheckBox_Desktop->isChecked();
    CheckBox_Desktop->setEnabled(false);

    // A refusal to wait, or a cancel during the wait, restores page 4 as it was and installs
    // nothing.
    if (!waitForRunningProgram(ss)) {
        pageIndex_ = 4;
        Gauge->hide();
        CheckBox_Desktop->setEnabled(true);
        Button_Next->setText(QStringLiteral("Установить"));
        Button_Next->setEnabled(true);
        Button_Back->setEnabled(true);
        Button_Otmena->setEnabled(true);
        return;
    }

    InstallRequest request;
    request.setupFile = setupFile_;
    request.folder = ss;
    request.startMenu = menuFlag;
    request.menuFolder = menuFolderName;
    request.desktop = desktopFlag;
    request.identity = identity_;
    // The callback repaints at once rather than scheduling a paint, because the result comes back
    // from this call only after the install ends.
    const InstallResult result = ::Ustanov(request, [this](int percent) {
        Gauge->setValue(percent);
        Gauge->repaint();
    });

    Button_Next->setEnabled(true);
    Button_Back->setEnabled(true);
    Button_Otmena->setEnabled(true);
    if (!result.ok) {
        // The confirmation page again, to try once more or go back.
        pageIndex_ = 4;
        Gauge->hide();
        CheckBox_Desktop->setEnabled(true);
        Button_Next->setText(QStringLiteral("Установить"));
        MessageRequest r;
        r.caption = QStringLiteral("Внимание");
        r.text = result.message;
        r.icon = MsgIcon::Error;
        Dialogs().message(r);
        return;
    }
    // The main program's path; its folder is where the language index is read and written.
    MP = result.mainProgram;
    installed_ = result;
    finished_ = true;
    Button_Next->setText(QStringLiteral("Готово"));
    Label_verh->setText(QStringLiteral("Установка  ") + ProductTitle() + QStringLiteral("  завершена."));
    Button_Otmena->hide();
    Button_Back->hide();
    Gauge->hide();
    // A reinstall keeps the language the installation works in.
    const int earlier = InstalledLanguageIndex(QFileInfo(MP).path());
    // The index is range-checked against the twelve radio buttons, so a stray value in the file is
    // ignored.
    if (earlier >= 0 && earlier < RadioButton_Lang.size())
        RadioButton_Lang[earlier]->setChecked(true);
    // The program is never started as root.
    if (identity_.root) {
        CheckBox_Zapusk->setChecked(false);
        CheckBox_Zapusk->setEnabled(false);
    }
}

// Runs once whether reached by the Done button or by closing the window; done_ guards the second
// call.
void TSetupForm::Finish() {
    if (done_)
        return;
    done_ = true;
    qint32 index = 0;
    // Takes the checked radio button, or 0 if none is.
    for (int i = 0; i < RadioButton_Lang.size(); ++i)
        if (RadioButton_Lang[i]->isChecked())
            index = i;
    const QString folder = QFileInfo(MP).path();
    // A failed write only warns; the help link and the rest of Finish still run.
    if (!WriteLanguageIndex(folder, index, identity_)) {
        MessageRequest r;
        r.caption = QStringLiteral("Внимание");
        r.text =
            QStringLiteral("Не удалось записать файл %1 в папку %2.").arg(QLatin1String(kLanguageIndexFile), folder);
        r.icon = MsgIcon::Error;
        Dialogs().message(r);
    }
    // The help launcher opens the help in the language chosen.
    PointHelpLink(installed_, index, identity_);
    // A browser is never opened as root: it would run with root's rights.
    if (seams_.openUrl && !identity_.root)
        seams_.openUrl(VendorPageUrl());
    // The program starts only when its box is ticked, the installer is not root, and a
    // startProgram seam is set.
    if (CheckBox_Zapusk->isChecked() && !identity_.root && seams_.startProgram)
        seams_.startProgram(MP, folder);
}

bool TSetupForm::askCancel() { return Okno_mbYes_No(CancelQuestion()); }

// The question asked when a copy of the program is running from the target folder; Yes waits and
// No returns to page 4.
QString RunningProgramQuestion(const QString& folder) {
    return QStringLiteral("Программа ") + ProductTitle() + QStringLiteral(" запущена из папки ") + folder +
           QStringLiteral(". Установка заменит её файлы, а запущенная программа продолжит работать прежней "
                          "версией, пока её не закроют.\n\nДождаться, пока программа будет закрыта? "
                          "(Нет — вернуться, ничего не устанавливая.)");
}

// Returns true when nothing runs from the folder, or when the program closed during the wait.
// Returns false on No, on Cancel, or on closing the window.
bool TSetupForm::waitForRunningProgram(const QString& folder) {
    if (!ProgramRunsFrom(folder))
        return true;
    Dialogs().beep(BeepKind::Warning);
    MessageRequest r;
    r.caption = QStringLiteral("Внимание");
    r.text = RunningProgramQuestion(folder);
    r.buttons = MsgButtons::YesNo;
    r.icon = MsgIcon::Warning;
    if (Dialogs().message(r) != MsgAnswer::Yes)
        return false;
    // Waits with the window alive: Cancel (or closing the window) asks as
    // always and, on Yes, ends the wait and the installer.
    const QString label = Label_Ustanov->text();
    Label_Ustanov->setText(QStringLiteral("Ожидание закрытия программы ") + ProductTitle() + QStringLiteral("…"));
    Button_Otmena->setEnabled(true);
    waiting_ = true;
    // A nested event loop keeps the window responsive. Every 300 ms the timer ends it once the
    // program has stopped or waiting_ has been cleared by Cancel or closeEvent.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(300);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!waiting_ || !ProgramRunsFrom(folder))
            loop.quit();
    });
    poll.start();
    loop.exec();
    // waiting_ is still true only if the program closed by itself. closing_ also catches a window
    // already being closed.
    const bool goOn = waiting_;
    waiting_ = false;
    Label_Ustanov->setText(label);
    // Cancel goes back to disabled because Ustanov goes on to install.
    Button_Otmena->setEnabled(false);
    return goOn && !closing_;
}

// On Yes, clearing waiting_ ends a running wait at its next poll, and closing_ lets closeEvent
// accept without asking again.
void TSetupForm::Button_OtmenaClick() {
    if (askCancel()) {
        closing_ = true;
        waiting_ = false;
        close();
    }
}

// Three cases. A close already decided is accepted. A finished install runs Finish first.
// Otherwise the cancel question is asked, and No keeps the window open.
void TSetupForm::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Once installed, closing the window finishes as the Finish button does.
    if (finished_) {
        Finish();
        closing_ = true;
        event->accept();
        return;
    }
    if (askCancel()) {
        closing_ = true;
        waiting_ = false;
        event->accept();
    } else {
        event->ignore();
    }
}

#pragma once
// The settings of the workstation. Every setting is stored only in the data
// file Posl.kv9, in the order of the members below (the settings block lies
// between the frame fields and the catalogues). A member's initial value is
// its default: the value before any data file was read, and what a fresh file
// of defaults holds.
//
// Values that belong to widgets (list widths, column widths, the main window's
// place) are plain numbers here; the screens apply them. The hall tables and
// the function-key dish IDs of the block live in the model (ListStolK,
// ListBlF), not here.
#include "core/base/stored_font.h"
#include "core/base/types.h"

#include <QString>
#include <array>

struct Settings {
    // Frame of the data file, before the settings block.
    quint8 DbMode = 0; // 2 network mode, any other value local mode
    QString ServerHost = QStringLiteral("127.0.0.1");
    qint32 ServerPort = 3050;
    QString DbFile;        // database path on the server
    qint32 CurZavedId = 1; // current establishment

    // The settings block, in stored order.
    bool AvtoDobav = true;          // write the orders of the shown tables to the database automatically (network mode)
    quint16 MVremZaderzh = 10;      // seconds between automatic network refreshes in the hall
    bool AvtoObovK = false;         // the kitchen screen refreshes its orders from the database automatically
    quint16 AvtoObovKI = 15;        // seconds between kitchen-screen refreshes
    bool BorderIcon = false;        // kiosk mode
    bool RabM = false;              // this workstation is fixed to one work mode
    quint8 RabMTip = 1;             // that mode: 1 hall, 2 kitchen
    TDateTime NachRab = 0.41666666; // start of the working day, as a time of day
    TDateTime KonRab = 0.958333333; // end of the working day (may lie after midnight)
    bool AvtoShir = false;          // automatic column widths of the kitchen panels
    bool PokPolosuK = false;        // show the refresh countdown on the kitchen screen
    quint16 ShirPanK = 300;         // width of a kitchen panel in pixels
    std::array<quint16, 7> ShirKolK{
        20,  150, 40, 35,
        100, 100, 100};     // kitchen-panel column widths: check, name, portion, quantity, station, note, modifier
    quint8 KolRad = 2;      // rows of panels on the kitchen screen
    bool SoobKyh = true;    // allow text messages to the kitchen
    bool SoobZal = true;    // the kitchen may send messages to the hall
    quint8 PoluSoob = 2;    // incoming messages are shown as 1 a message box, 2 a pop-up window
    TFon FonKuh;            // font of the kitchen-panel lines
    TFon FonKuhZ;           // font of the kitchen-panel header
    bool OtmKuh = false;    // the kitchen marks dishes as ready
    bool OcheredKuh = true; // when the kitchen screen is full, new orders wait in a queue
    bool CvetStol = true;   // colour the kitchen panels by table
    bool StolHV =
        true; // the table information in a kitchen panel's header is arranged vertically, in two lines (off: horizontally, in the panel caption)
    bool IschZakBl = false;  // a dish leaves its kitchen panel once it is marked ready
    bool KolonIzm = true;    // show the note column
    bool KolonPorc = true;   // show the portion column
    bool PorcEdIzm = true;   // show a dish unit together with its portion
    quint8 KolonPorcVid = 1; // portion column of the kitchen panel: 1 single portion, 2 sum
    bool ZakrZak = true;     // the kitchen may close orders
    bool ZakrZakSoob = true; // closing an order on the kitchen screen sends an order-ready message
    bool PokTimSozd = true;  // show the creation and change time in the kitchen panel header
    bool PokZaved = true;    // show the establishment name in the order table header
    bool SdvZak = true;      // shift the remaining orders when an order is deleted
    bool DvigZak = true;     // kitchen panels may be moved
    bool IzmRazmZak = false; // kitchen panels may be resized
    bool ZvukKuh = true;     // use the standard system sound instead of the sound files
    QString FZvukKuh = QStringLiteral("sound1.wav");  // sound file 1 (a new order on the kitchen screen)
    QString FZvukKuh2 = QStringLiteral("sound2.wav"); // sound file 2 (a dish added)
    QString FZvukKuh3 = QStringLiteral("sound3.wav"); // sound file 3 (a dish removed)
    QString FZvukKuh4 = QStringLiteral("sound4.wav"); // sound file 4 (an order removed)
    QString Name_Zavd;                                // establishment name
    QString INN_Zavd;                                 // taxpayer number of the establishment
    QString Adr_Zavd;                                 // establishment address
    qint32 KolStolik = 25;                            // number of tables shown
    bool IspolZvuk = true;                            // use sounds
    bool PokazHint = true;                            // show hints
    bool Pok_Predupr = true;                          // ask confirmation questions
    quint8 RoundingMode = 1;      // money rounding: 1 to 0.01, 2 to 0.1, 3 to 1, 4 to 10, 5 to 100, 6 to 1000
    QString PrinterOb;            // printer of the client check
    QString PrinterK;             // printer of kitchen tickets
    QString PrinterB;             // printer of bar tickets
    QString PrinterOf;            // printer of waiter tickets
    QString PrinterKs;            // printer of cashier tickets
    QString PrinterOb2;           // second printer of the client check
    QString PrinterK2;            // second printer of kitchen tickets
    QString PrinterB2;            // second printer of bar tickets
    QString PrinterOf2;           // second printer of waiter tickets
    QString PrinterKs2;           // second printer of cashier tickets
    bool Klient = false;          // record the number of guests in the order
    quint8 KlientMax = 10;        // largest guest count offered on the order panel
    bool IspCvOf = false;         // colour table buttons by the worker colour
    bool IspCvOfPar = false;      // workers log in with their personal password
    bool IspParolA = false;       // the back office asks a password
    bool IspParolZakaz = false;   // work with orders asks a password
    bool IspParolOpZak = false;   // paying an order asks a password
    bool PecPSZ = false;          // print the full order list
    bool HranKas = true;          // keep the shift checks in the state file when the program closes
    bool IspParolPetChek = false; // printing the check asks a password
    bool IstorZakz = true;        // keep the order history (history file, local mode)
    qint32 IstorZakzD = 10;       // days for which the history and the shift checks stay
    QString Kl;                   // file of the client check template
    QString Ost;                  // file of the ticket template
    bool IspParolUstPrim = false; // setting a note on a dish asks a password
    bool KolKlik = true;          // a single click adds a dish (off: a double click)
    bool VidItogSum = true;       // highlight the total line
    quint8 KuhnRoli =
        1; // roles whose dishes the kitchen screen shows, as a bit mask: 1 kitchen, 2 bar, 4 waiter, 8 cashier
    bool ObnovDan = false;           // refresh the data on a change of work mode
    bool NadbObsluz = false;         // use a service charge
    double NadbObsluzVel = 0;        // service-charge value (percent or amount)
    quint8 NadbRub = 0;              // kind of service charge: 0 an amount in money, 1 a percent, 2 an amount per guest
    qint32 CheckListBox1Width = 200; // width of CheckListBox1 (also PanelTipOB)
    qint32 ListBox2Width = 260;      // width of ListBox2 (also PanelBlOB, GroupBoxPicList)
    bool VnUdBlChek = false;         // record a removed dish only when it was already printed on a ticket
    bool ZaprZDpOZ = false;          // forbid closing the day while orders are open
    bool SpisKuh = false;            // assign a cook station to each dish
    bool IspCvKuh = false;           // use the colours of the cook stations
    bool IspCvKuhPar = false;        // each cook station has its own password
    bool CvtNulBl = false;           // colour dishes whose stop-list remainder is used up
    TColor CvtNulBlC = 13408767;     // that colour
    bool IspStopList = false;        // use the stop list
    bool NulOtklBl = false;          // take a dish off sale when its remainder reaches zero
    bool VUchetUdal = false;         // keep the journal of removed dishes
    bool VUchetUdalK = true;         // journal removed kitchen dishes
    bool VUchetUdalB = true;         // journal removed bar dishes
    bool VUchetUdalO = true;         // journal removed waiter dishes
    bool VUchetUdalKs = true;        // journal removed cashier dishes
    bool VUchetUdalPS = false;       // ask a note and a written-off mark for each removal
    bool IspDK = true;               // use discount cards
    bool AutEntrDK = true;           // take a discount card automatically when it is read
    bool PokDanDK = true;            // show the card holder after identification
    bool ZakrDanDK = true;           // close the card-holder window automatically
    quint8 ZakrDanSekDK = 5;         // seconds before that window closes
    bool SkidDK = false;             // accumulative discount by steps (off: the card percent)
    bool SbosAutoNarDK = false;      // reset the accumulated sums automatically
    bool SbosNarDK = false;   // reset yearly ("год", by day of the year) when on, monthly ("месяц") when off
    TDateTime SbosNarDat = 0; // time of the last automatic reset of accumulated sums
    bool IspPaswPK = false;   // staff identify themselves with ID cards
    bool FotoBD = false;      // take pictures only from the database
    bool EdinBDDK = true;     // one discount-card base for all establishments
    bool PetDanDK = true;     // print the card holder data on the check
    bool ZaprVdDK = false;    // forbid typing a card code by hand
    bool IspParolZakProg = false;    // closing the program asks a password
    bool IspParolZakDen = false;     // closing the cash day and clearing journals ask a password
    bool IspParolUdalBl = false;     // removing dishes asks a password
    bool IspParolSkidkObsl = false;  // changing discounts and service charge asks a password
    QString ParolZakaz;              // first password for work with orders
    QString ParolUdalBl;             // first password for removing dishes
    QString ParolSkidkObsl;          // first password for discounts and service charge
    QString ParolUstPrim;            // first password for notes
    QString ParolOpZak;              // first password for paying
    QString ParolZakProg;            // first password for closing the program
    QString ParolZakDen;             // first password for closing the cash day
    bool ChekOplatZal = false;       // print the hall checks only on payment
    bool PanelUprvl = true;          // use the roll-up control panel
    bool ToolPanelRollUp = false;    // the control panel PanelToolBar1 is rolled up
    TFon FonTipBl;                   // font of the dish-type list
    TFon FonNamBl;                   // font of the dish names
    TFon FonZakaz;                   // font of the order table
    TFon FonItogo;                   // font of the total line
    bool IspSensor = false;          // touch-screen mode
    bool Kursor = false;             // show the mouse cursor
    bool IspGridLine = true;         // grid lines in the order table
    qint32 Panel_StolBOHeight = 170; // height of Panel_StolBO
    quint8 ProzKl = 100;             // opacity percent of the on-screen keyboard
    bool IPrim = true;               // colour order rows by their note flags
    TColor IPrimIP = 8421504;        // row colour of lines to be cooked later
    TColor IPrimIV = 32896;          // row colour of take-away lines
    bool BPrimK = true;              // colour kitchen rows by their note flags
    TColor IPrimKP = 8421504;        // kitchen row colour of lines to be cooked later
    TColor IPrimKV = 32896;          // kitchen row colour of take-away lines
    TColor IzmenK = 15780518;        // kitchen row colour of added or reduced lines
    quint8 ZakRZakK = 0; // when an order leaves the kitchen screen: 0 on payment, 1 on bill printing, 2 only by hand
    TColor IPrimGotov = 65535; // row colour of lines ready in the kitchen
    QString ParolPetChek;      // password for printing the check
    bool IspDanBO = false;     // choose the worker of an order on the order panel
    quint8 LangIndex = 0;      // index of the built-in UI language
    QString LangFile;          // UI language file
    bool PokPriv = true;       // show the welcome page at start
    quint8 WorkMode = 1; // work screen at the last close: 0 back office, 1 hall, 2 kitchen, 3 cash desk, 4 settings
    // Column widths of the list views; the design widths hold the column heads
    // of every built-in language.
    std::array<qint32, 7> ListView1Widths{45, 220, 80, 95, 70, 130, 130};                           // ListView1
    std::array<qint32, 8> ListView3Widths{30, 180, 90, 150, 70, 80, 120, 120};                      // ListView3
    std::array<qint32, 12> ListView_DKWidths{40, 180, 125, 90, 135, 80, 90, 120, 150, 100, 80, 80}; // ListView_DK
    qint32 MainLeft = 50;                                                                           // main window place
    qint32 MainTop = 50;
    qint32 MainHeight = 670;
    qint32 MainWidth = 800;
    // (the twelve function-key dish IDs live in the slots of ListBlF)
    QString NadZ = QStringLiteral("Заказ столика №"); // caption above the orders
    TColor Neopl = 255;                               // colour of a table with dishes not yet on tickets
    TColor PslPet = 16711680;                         // colour of a table whose bill is printed
    bool IfAd = true;                                 // colour dishes by role in the menu editor
    TColor CvK = 13408767;                            // menu-editor colour of kitchen dishes
    TColor CvB = 16764057;                            // menu-editor colour of bar dishes
    TColor CvO = 1343828;                             // menu-editor colour of waiter dishes
    TColor CvKs = 10079487;                           // menu-editor colour of cashier dishes
    bool IfBO = true;                                 // colour dishes by role in the hall dish list
    TColor CvK2 = 13408767;                           // hall colour of kitchen dishes
    TColor CvB2 = 16764057;                           // hall colour of bar dishes
    TColor CvO2 = 1343828;                            // hall colour of waiter dishes
    TColor CvKs2 = 10079487;                          // hall colour of cashier dishes
    QString Name_Firm;                                // firm name
    QString Dolz1 = QStringLiteral("Директор");       // posts and names of the report signatories
    QString FIO1 = QStringLiteral("Иванов И. И.");
    QString Dolz2 = QStringLiteral("Администратор");
    QString FIO2 = QStringLiteral("Петров П. П.");
    QString Dolz3 = QStringLiteral("Бухгалтер");
    QString FIO3 = QStringLiteral("Сидорова С. С.");
    bool VivodEkran = true;                       // reports go to the screen (preview) instead of the printer
    bool CK = true;                               // print kitchen tickets
    bool CB = false;                              // print bar tickets
    bool CO = false;                              // print waiter tickets
    bool CKs = false;                             // print cashier tickets
    bool COb = true;                              // print the client check
    bool CK2 = false;                             // print kitchen tickets on the second printer
    bool CB2 = false;                             // print bar tickets on the second printer
    bool CO2 = false;                             // print waiter tickets on the second printer
    bool CKs2 = false;                            // print cashier tickets on the second printer
    bool COb2 = false;                            // print the client check on the second printer
    bool Dob_DE = false;                          // append the currency unit to prices
    QString Dob_DE_Text = QStringLiteral("руб."); // currency unit text
    bool PoslNadpB = true;                        // print the last line on the check
    QString PoslNadp = QStringLiteral("Приятного аппетита"); // last line of the check
    qint32 KolCopChek = 1;                                   // number of check copies
    // (the last check number given, NomCheta, is the model's counter)
    bool NNomChetaB = false;     // set the check number to NNomCheta at every start
    qint32 NNomCheta = 1;        // that start number
    qint32 SkinIndex = 49;       // index of the chosen skin
    bool IspFotoBl = false;      // show dish pictures
    bool ObnovDanBO = false;     // network refresh in the hall mode
    quint8 PorcOtr = 1;          // portion on the check: 1 single portion, 2 portion times quantity
    bool IspParolN = false;      // the settings ask a password
    bool IspParolZ = false;      // the cash-closing mode asks a password
    bool NadbObslu_NV = false;   // no service charge on take-away lines
    qint32 ShriftOtch = -1;      // index of the report font, -1 none
    QString ParolA;              // back-office password
    QString ParolN;              // settings password
    QString ParolZ;              // cash-closing password
    bool IspFotoBl_Naim = true;  // show the dish name under its picture
    QString FotoPriv;            // picture file of the welcome page
    bool MinProdOtklBl = true;   // take dishes off sale when a product reaches its minimum
    quint8 StopListBl = 1;       // stop-list mode: 1 by dish quantity
    bool VestiLog = true;        // write the event log
    bool LogSvoi = true;         // the event journal shows only this workstation
    QString PrinterOtchet;       // printer of reports
    bool OtprOtchMail = false;   // e-mail the cash-day-close report
    QString OtchMail;            // address for that report
    qint32 VestiLogD = 10;       // days for which the event log and the photo log stay (set to 15 at every start)
    bool DatPoslProfIsp = true;  // program-update check option
    bool IspFontUmolt = true;    // use the default fonts instead of the user fonts
    bool ZaprZakPustKas = true;  // forbid closing an empty cash
    bool NeOchRab = false;       // keep the worker of a paid order
    bool IzmNadbObsluz = false;  // allow changing the service charge of an order
    bool AutoSohrTipBl = false;  // save the data file after each dish-type or dish edit
    bool ChekUdlBl = false;      // print a ticket when a dish is removed
    bool UbrKnOpl = false;       // hide the pay button of the order panel
    bool AutVihStols = true;     // log the worker out automatically
    bool ZapOBStol = false;      // assign workers to tables
    qint32 AutVihStolsI = 30;    // seconds before the automatic log-out
    bool ZaprRabProg = true;     // end the program at start when the server cannot be reached
    bool IspFontUmoltK = true;   // default fonts on the kitchen screen
    bool ZaprKasZakz = false;    // forbid the cashier to edit orders
    bool VihPechChek = false;    // print the service checks on log-out
    qint32 PausMChek = 0;        // pause in milliseconds after each printed check, applied above 50
    bool IspEdinMenu = false;    // one menu, kitchens and check numbering for all establishments
    bool IspSposOpl = false;     // ask the payment way
    bool IspDostavka = false;    // use delivery
    TColor Dostavka = 32768;     // colour of a table with a delivery order
    bool IspBronStol = false;    // use table reservations
    qint32 PredBron = 30;        // minutes before and after its time that a reservation marks its table
    TColor CvBron = 32896;       // colour of a reserved table
    bool IspParolBron = false;   // reservations ask a password
    QString ParolBron;           // reservations password
    QString RassilTekst;         // mailing text sent to card holders
    QString RassilTekstDR;       // birthday greeting text
    QString RassilTekstDR7;      // second birthday text (the greeting one week after the birthday)
    bool NormRascht100 = false;  // product norms are given per 100 units of a dish
    bool RabAntiKafe = false;    // payments of orders are handed to a separate time-billing program
    bool DobCenaLB = false;      // show the dish price in the dish list
    TColor PslPetServis = 32768; // colour of a table whose dishes are all on tickets
    bool PokOtdeItogo = false;   // show the total outside the order table
    qint32 VisOtdeItogo = 40;    // height in pixels of that separate total
    bool IspStrih = false;       // add dishes by barcode
    quint8 KolCfVK = 7;          // leading digits of a weight barcode (13 digits starting with 2) that name the dish
    quint8 CtepVes = 3;          // the rest of such a barcode is divided by 10 to this power to give the quantity
    bool VtorPechParol = false;  // the check-printing password is asked only from the second printing on
    bool SoobBuhg = false;       // allow messages to the accountant
    bool EkranKL = false;        // open the on-screen keyboard for edit boxes
    qint32 EkranKlTop = 0;       // top of the on-screen keyboard window
    qint32 EkranKlLeft = 0;      // left of the on-screen keyboard window
    qint32 EkranKlHeight = 300;  // height of the on-screen keyboard window
    qint32 EkranKlWidth = 600;   // width of the on-screen keyboard window
    // (the hall tables live in ListStolK)
    bool IspDopStol = false;                // use the additional table properties (name, colour, worker)
    bool IspFonStol = false;                // paint the table colour on the table buttons
    bool UmenRazmSriftB = false;            // reduce the table-button caption font
    quint8 UmenRazmSrift = 5;               // percent of that reduction
    bool RazrIzyt_Deneg = false;            // allow taking money out before the cash day is closed
    bool IspFisReg = false;                 // use the fiscal register on payment
    bool GotBludSoob = true;                // send a message when a dish is ready
    bool ZK2 = false;                       // the day-close report is a report template (off: a spreadsheet)
    bool ChekOplatKuh = false;              // print the kitchen checks only on payment
    QString ZK;                             // file of the day-close report template
    QString Cenik;                          // file of the price-tag template
    bool NeSumBlDoZk = false;               // do not merge a re-ordered dish into its earlier line
    bool ZaprDobOtdel = false;              // forbid adding dishes as separate lines
    bool IspObsluzOf = false;               // service charge only for waiters
    TColor IPrimPodano = 16776960;          // row colour of served lines
    QString Dost;                           // file of the delivery check template
    bool VestiFotoLog = false;              // photo logging on
    quint8 FotoLogRejim = 1;                // photo log: 0 a picture with each logged event, 1 motion detection
    quint8 FotoLogTimer = 5;                // seconds between motion checks
    qint32 FotoLogChustv = 1500;            // changed pixels above which a motion picture is taken
    QString FotoLogKamera;                  // camera device name
    QString FotoLogMesto;                   // photo-log folder
    QString ParolA2;                        // second back-office password
    QString ParolZ2;                        // second cash-closing password
    QString ParolZakDen2;                   // second password for closing the cash day
    QString ParolN2;                        // second settings password
    QString ParolZakaz2;                    // second password for work with orders
    QString ParolUdalBl2;                   // second password for removing dishes
    QString ParolSkidkObsl2;                // second password for discounts and service charge
    QString ParolUstPrim2;                  // second password for notes
    QString ParolPetChek2;                  // second password for printing the check
    QString ParolOpZak2;                    // second password for paying
    QString ParolZakProg2;                  // second password for closing the program
    bool PechFisRegKasir = false;           // print the dishes of the cashier role on the fiscal register
    QString CompName;                       // workstation name, stored and read only
    bool PokStoli = true;                   // choose tables on the hall scheme
    bool PokStoliBO = true;                 // show the tables in the hall mode
    bool IspMultiYzik = false;              // multi-language menu
    qint32 MultiYzikTek = 0;                // chosen menu language: 1-based index into ListMYzik, 0 base language
    quint8 VibFisReg = 0;                   // fiscal register driver: 0 ATOL, 1 Shtrih-M
    bool DobBlKol = false;                  // always ask the quantity when adding a dish
    bool IspPayCARD = false;                // use the bank-card terminal driver
    qint32 NeSumBlDoZkI = 60;               // seconds after which a re-ordered dish is not merged
    qint32 PNPort = 465;                    // SMTP port
    QString KodVal = QStringLiteral("643"); // currency code of card payments
    QString PNLogin;                        // mail user name
    QString PNParol;                        // mail password
    QString PNEmail;                        // sender e-mail address
    QString PNHost;                         // SMTP host
    bool IspRFID_DK = false;                // read discount cards with the card reader
    bool IspRFID_BL = false;                // read dish tags with the card reader
    bool SkidLozNaAvans = false;            // offer to put the discount sum on the card advance
    bool OtprEmailIspDK = false;            // e-mail the card holder when the card is used
    bool MetdRashObs = false;     // the service-charge percent applies to the dish sum (off: to the sum after discount)
    bool NNomChetaZK = false;     // reset the check number after the cash day is closed
    quint8 SposOplNal = 1;        // payment way the payment dialog starts with: 1 cash, 0 cashless
    bool IspParolKuhPril = false; // role passwords for a companion application of the cooks, stored and read only
    bool IspIgnorFisReg = false;  // paying without the fiscal register asks a password
    QString IgnorFisReg;          // first password for paying without the fiscal register
    QString IgnorFisReg2;         // second password for paying without the fiscal register
    bool RazrIgnorFisReg = false; // allow paying without the fiscal register when it fails
    bool TabelVrem = true;        // keep the staff time sheet (the time sheet's own defaults)
    qint32 TabelVremI = 20;       // days for which time-sheet entries stay
    bool IspDispPok = false;      // use the customer display
    quint8 VibDispPok = 0;        // customer display driver: 0 ATOL, 1 Shtrih-M
    bool IspParolPerenosBl = false; // moving dishes out of an order asks a password
    QString ParolPerenosBl;         // first password for moving dishes
    QString ParolPerenosBl2;        // second password for moving dishes
    bool IspParolVozvrBl = false;   // returns of goods ask a password
    QString ParolVozvrBl;           // first returns password
    QString ParolVozvrBl2;          // second returns password
    QString VozvraTov;              // file of the returns-receipt template
    bool NapomPerdZD = true;        // remind of money paid in before the cash day is closed
};

// The one settings instance of the program.
Settings& TheSettings();

// Puts every setting back to its default (the program's start values).
void ResetSettings();

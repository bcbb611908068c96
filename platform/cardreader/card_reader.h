#pragma once
// The contactless card reader. Its maker's library is loaded at run time from
// the program folder only (never from the search path) and is reached through
// its one procedure, UL_Request:
//   int32 UL_Request(uint8 mode, uint16 snr[64])
// mode 0 asks for a card; result 0 means a card was read and its serial
// stands in the first elements of the buffer; any other result means no card.
#include <QString>
#include <QtGlobal>

// The library's file name in the program folder (the platform's suffix is
// added by the loader: function.dll on Windows, libfunction.so here).
inline constexpr char kCardReaderLibraryName[] = "function";
// Elements of the serial buffer handed to UL_Request.
inline constexpr int kCardSerialElements = 64;
// Elements of the serial that make the card code.
inline constexpr int kCardCodeElements = 7;

using TUL_Request = qint32 (*)(quint8 mode, quint16* snr);

// One procedure holder (the main window, the dish dialog and the card dialog
// each bind their own). Not copyable. All holders share the one loaded copy of
// a library file, which stays loaded once loaded: letting go of a holder only
// unbinds it.
class CardReader {
public:
    CardReader();
    ~CardReader();
    CardReader(const CardReader&) = delete;
    CardReader& operator=(const CardReader&) = delete;

    // Loads the library from `path` (absolute; by default the reader library
    // in ThePaths().ExeDir) and binds UL_Request. A library that cannot be loaded, or
    // has no UL_Request, or is not safely owned (see CardReaderFileTrusted),
    // leaves the holder unbound; nothing is shown. Returns
    // whether the holder is bound.
    bool load();
    bool load(const QString& path);
    // Unbinds the holder (the library itself stays loaded for the others).
    void unload();
    bool isBound() const { return request_ != nullptr; }
    // True when the last load found the library but refused it because the
    // file or its folder could be changed by another user.
    bool refusedUntrusted() const { return untrusted_; }

    // One read: the buffer pre-set to blanks, UL_Request(0, buffer). Returns
    // the card code of a card read, or an empty string when there is no card
    // (or the holder is unbound).
    QString readCard();

private:
    TUL_Request request_ = nullptr;
    bool untrusted_ = false;
};

// The absolute path of the reader library in the program folder.
QString CardReaderLibraryPath();
// The file the loader would take for `path` (as given, or with the platform's
// prefix and suffix), or an empty string when none exists.
QString CardReaderLibraryFile(const QString& path);
// A library is taken only when the file and its folder belong to root or to
// the user running the program and nobody else may write them.
bool CardReaderFileTrusted(const QString& file);
// Tells the user that the reader stays off because its library is not safe.
void ShowUntrustedCardReaderMessage();

// The main window's holder (UL_RequestO). ResetMainCardReader unloads it.
CardReader& MainCardReader();
void ResetMainCardReader();

// The reader is wanted when dish tags are read with it (IspRFID_BL), or
// discount cards are used and read with it (IspDK and IspRFID_DK).
bool CardReaderWanted();

// The first-show step of the main window: binds the main holder when the
// reader is wanted and it is not bound yet. A missing library is silent; one
// refused as unsafe is told once.
void LoadMainCardReader();

// Remembers what the reader put into a text field, so that a "no card" poll
// empties the field only while it still holds that text: a code typed or
// scanned in between is never erased.
class CardPollTarget {
public:
    // Sets what the reader wrote (the field's text right after the write).
    void wrote(const QString& text) { written_ = text; }
    // True when a "no card" poll may empty a field that holds `current`.
    bool mayClear(const QString& current) const { return !written_.isEmpty() && current == written_; }
    void clear() { written_.clear(); }
    const QString& written() const { return written_; }

private:
    QString written_;
};

#pragma once
// Emulators of the bank-card terminal driver and of the two customer-display
// drivers. The terminal journals every authorisation; both displays show
// their two lines of 20 characters in one small window (CustomerDisplayWindow).
#include "platform/devices/automation.h"
#include "platform/devices/emulators/emulator_journal.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// "AddIn.PayCARD". PrepareOnLineAuthorization answers 0 (-1 while the
// terminal is set offline); OnLineAuthorization answers 0 and journals the
// operation (OperationType 0 a sale, 1 a refund), or -1 while set to decline.
class CardTerminalEmulator : public AutomationMembers {
public:
    explicit CardTerminalEmulator(const QString& journalDir);
    bool offline = false;
    bool decline = false;
    const EmulatorJournal& journal() const { return journal_; }

private:
    int answer(int code, const QString& description);
    EmulatorJournal journal_;
    qint32 approvals_ = 0;
};

// The window of the emulated display: two rows of 20 characters, light
// characters on a dark face, as the display shows them to the guest.
class CustomerDisplayWindow : public QWidget {
public:
    CustomerDisplayWindow();
    void setLine(int row, const QString& text);
    QString line(int row) const;
    void clear();

private:
    QLabel* rows_[2];
};

// Shared by both display emulators.
class DisplayEmulatorBase : public AutomationMembers {
public:
    DisplayEmulatorBase(const QString& progId, const QString& journalDir);
    ~DisplayEmulatorBase() override;
    // The window (created when the display is switched on).
    CustomerDisplayWindow* window() const { return window_; }
    QString line(int row) const;

protected:
    void switchOn(bool on);
    void clearLines();
    void write(int row, int column, const QString& text);
    void journalLines();
    bool on_ = false;
    bool offline = false;
    EmulatorJournal journal_;

private:
    QPointer<CustomerDisplayWindow> window_;
    QString lines_[2];
};

// "AddIn.Line45": ApplicationHandle, DeviceEnabled, ClearTExt,
// DisplayTextAt(row, column, text, mode), ResultCode, ResultDescription,
// ShowProperties.
class Line45DisplayEmulator : public DisplayEmulatorBase {
public:
    explicit Line45DisplayEmulator(const QString& journalDir);

private:
    void propertyChanged(const QString& name) override;
    int answer(int code);
};

// "DrvDspl.v1_2": Enable, ClearDispl, EnterStr(row, text),
// ResultCodeDescriptor, ShowVisual.
class DrvDsplDisplayEmulator : public DisplayEmulatorBase {
public:
    explicit DrvDsplDisplayEmulator(const QString& journalDir);

private:
    void propertyChanged(const QString& name) override;
    int answer(int code);
};

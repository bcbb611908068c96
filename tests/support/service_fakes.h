#pragma once
// The services of shell/services.h served by a function of the test, and
// one call that takes every installed service away again.
#include "shell/services.h"

#include <QStringList>
#include <functional>
#include <utility>

struct FakeSettingsPage : SettingsPage {
    explicit FakeSettingsPage(std::function<void(bool)> f) : fn(std::move(f)) {}
    void showSettingsPage(bool checkAccess) override { fn(checkAccess); }
    std::function<void(bool)> fn;
};

struct FakeStaffCardDialog : StaffCardDialog {
    explicit FakeStaffCardDialog(std::function<void()> f) : fn(std::move(f)) {}
    void readStaffCard() override { fn(); }
    std::function<void()> fn;
};

struct FakeTicketPrinter : TicketPrinter {
    explicit FakeTicketPrinter(std::function<void()> f) : fn(std::move(f)) {}
    void printOrderTickets() override { fn(); }
    std::function<void()> fn;
};

// The customer display: each line shown as "text1|text2|text3|amount" or
// "item|caption|total|amount".
struct RecordingGuestDisplay : GuestDisplay {
    void showItemAndTotal(const QString& item, const QString& caption, double total, double amount) override {
        shown << item + "|" + caption + "|" + QString::number(total) + "|" + QString::number(amount);
    }
    void showTextsAndAmount(const QString& t1, const QString& t2, const QString& t3, double amount) override {
        shown << t1 + "|" + t2 + "|" + t3 + "|" + QString::number(amount);
    }
    QStringList shown;
};

inline void UninstallServices() {
    InstallSettingsPage(nullptr);
    InstallStaffCardDialog(nullptr);
    InstallTicketPrinter(nullptr);
}

#pragma once
// The services of shell/services.h served by a function of the test, and
// one call that takes every installed service away again.
#include "shell/services.h"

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

inline void UninstallServices() {
    InstallSettingsPage(nullptr);
    InstallStaffCardDialog(nullptr);
    InstallTicketPrinter(nullptr);
}

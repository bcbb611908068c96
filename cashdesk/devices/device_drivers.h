#pragma once
// The driver objects of the outside devices and their life: created when the
// main window is first shown (the Shtrih-M register's object on first use),
// released when it closes.
#include "platform/devices/automation.h"

#include <memory>

struct DeviceDrivers {
    std::unique_ptr<AutomationObject> AtolDriver;     // "AddIn.FprnM45"
    std::unique_ptr<AutomationObject> FDriver;        // "Addin.DrvFR", see GetShtrihDriver
    std::unique_ptr<AutomationObject> PayCardDriver;  // "AddIn.PayCARD"
    std::unique_ptr<AutomationObject> DisplayDriver;  // "AddIn.Line45"
    std::unique_ptr<AutomationObject> DisplayDriver2; // "DrvDspl.v1_2"
};

DeviceDrivers& TheDeviceDrivers();

// The Shtrih-M driver, created on first use while VibFisReg is 1;
// AutomationError when it cannot be had.
AutomationObject& GetShtrihDriver();

// A device that did not answer. Its driver object exists (`made`): the
// driver is missing or broken (UI line 1058). It does not: the device was
// switched on in the settings after the start, and its driver is made at the
// next start; the message says so and names the option (its UI line).
void ShowDeviceUnreachable(bool made, int optionLine);

// The first show of the main window: registers the emulators the workstation
// configuration names, then creates the drivers of the options in force
// (IspFisReg with either register, IspSposOpl with IspPayCARD, IspDispPok) and
// hands them the window handle. A driver that cannot be created switches its
// option off and says so.
void CreateDeviceDriversAtFirstShow(qint64 windowHandle);

// The drivers of the options in force that have no object yet, created as
// at the first show (same messages; the option of a driver that cannot be
// created is switched off). The settings call it when they are taken over,
// so a device switched on there works in the same run.
void CreateMissingDeviceDrivers(qint64 windowHandle);

// The chosen register's driver object (VibFisReg), made now when it has
// none yet; false when it cannot be made. A payment asks before money moves.
bool FiscalDriverAvailable(qint64 windowHandle);

// The close of the main window: releases every driver object (the display's
// window with it).
void ReleaseDeviceDriversAtClose();

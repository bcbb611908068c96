#pragma once
// The back office's text and password boxes on touch screens: a tap into one
// opens the on-screen keyboard or the PIN pad (see shell/touch_input.h).
#include <QStringList>

class QWidget;

// Attaches the back office's boxes found below `root`: the text boxes of
// the settings pages, the staff list, the cook stations and the card page
// to the keyboard, the settings' password boxes to the PIN pad. A box is
// attached once: a page built later runs this again over the page.
void AttachAdminTouchInput(QWidget* root);

// The names of those boxes.
const QStringList& AdminKeyboardBoxes();
const QStringList& AdminPinPadBoxes();

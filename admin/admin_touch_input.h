#pragma once
// The back office's text and password boxes on touch screens: a tap into one
// opens the on-screen keyboard or the PIN pad (see shell/touch_input.h).

// Attaches the back office's boxes built by now: the text boxes of the
// settings pages and the cook stations to the keyboard, the settings'
// password boxes to the PIN pad (the staff list attaches its own). A box is
// attached once: a page built later runs this again.
void AttachAdminTouchInput();

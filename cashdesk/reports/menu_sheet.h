#pragma once
// The simple menu sheet of the cash desk (link bar "Меню", item "Простое
// меню"): the dish types in use with their dishes in use, portions and
// prices, under the firm's name and the date, with the signatories below.
class Spreadsheet;

// Fills the sheet; returns the last row written (the current row).
int FillMenuSheet(Spreadsheet& sheet);
// The link-bar item: nothing without dishes or without a spreadsheet program
// (UI line 1066); otherwise the sheet is built and shown or printed.
void LinkBar_KasItems9Click();

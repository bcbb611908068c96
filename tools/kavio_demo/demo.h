#pragma once
// What the developers' demo program makes: a demo restaurant folder to start
// the program on, and pictures of the screens for a person to look at.
#include <QString>

// Writes a small working restaurant into `folder` (created when missing): a
// menu of three dish types with a picture for every dish, a modifier, two
// waiters, and four busy orders on tables 2, 7 and 10. With `pictures` the
// hall shows the dish pictures in place of the dish names. True when the
// data file and the state file were written.
bool MakeDemoRestaurant(const QString& folder, bool pictures);

// Pictures into `folder`: hall.png, hall_pictures.png and scheme.png (the
// hall page at 800 x 670 and the scheme); true when all were saved.
bool SaveHallPictures(const QString& folder);
// keypad.png, pinpad.png, keyboard.png and modifiers_<language>.png (the
// modifier dialog in some of the built-in languages); true when all were saved.
bool SaveDialogPictures(const QString& folder);
// kitchen.png (the kitchen screen with a dozen orders in two rows, 1300 x
// 820) and kitchen_panel_notes.png (one panel with change notes, note marks
// and a modifier); true when both were saved.
bool SaveKitchenPictures(const QString& folder);
// hall_reservation.png (a booked table with its hint), menu_language.png (the
// menu in a menu language chosen by its flag), booking_dialog.png,
// delivery_dialog.png and delivery_check.pdf; true when all were saved.
bool SaveBookingPictures(const QString& folder);
// payment_cash.png, payment_cashless.png, payment_fiscal.png (the payment
// dialog) and payment_check.pdf (the client check of a paid order).
bool SavePaymentPictures(const QString& folder);
// settings_<language>_<page>.png (every settings page in Russian, one in
// English), settings_ru_window.png, kitchen_settings.png,
// database_page_local.png, database_page_server.png, cards_page_ru.png,
// mailing_greetings_ru.png and mailing_news_ru.png; true when all were saved.
bool SaveSettingsPictures(const QString& folder);
// back_office_menu.png, dish_dialog.png and staff_page.png; true when all
// were saved.
bool SaveBackOfficePictures(const QString& folder);
// The first pages of the reports orders by days, by dishes and by workers
// and of the day-close report (<report>_page<n>.png); true when all were saved.
bool SaveReportPictures(const QString& folder);
// The pictures of the help into `folder`/help/ru/ and `folder`/help/en/
// (welcome, hall, scheme, kitchen, cashdesk, back_office, dish_dialog,
// settings, staff, cards, database and payment .png), each screen in the
// program's own lines of its language; true when all were saved.
bool SaveHelpPictures(const QString& folder);

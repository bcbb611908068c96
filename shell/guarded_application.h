#pragma once
// The program's application object. Every user action handles the errors it
// expects itself; an exception that still leaves a handler (a database error
// the handler did not foresee) is caught where the event is delivered: it is
// logged, its staff text is shown, and the program goes on instead of ending.
#include <QApplication>

#include <functional>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `deliver` (the delivery of one event); an exception leaving it is
// logged and shown, and the result is false then.
bool DeliverGuarded(const std::function<bool()>& deliver);

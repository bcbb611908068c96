/*
 * Keeps the one shared set of page controls and the small helpers the page rules run on them. Each
 * helper tells a QAbstractButton from a checkable QGroupBox by qobject_cast, and does nothing (or
 * answers false) for null or any other widget.
 */
#include "admin/settings/page_controls.h"

#include "admin/settings/settings_page.h"
#include "core/base/program_state.h"

#include <QAbstractButton>
#include <QGroupBox>

// A function-local static: it is made on the first call, and every later caller gets the same
// instance.
SettingsPageControls& ThePageControls() {
    static SettingsPageControls controls;
    return controls;
}
// The pages stay built across a reset, as the settings tab that holds them.
KAVIO_PROGRAM_STATE_BY(controls, ResetSettingsPageState);

bool IsTicked(const QWidget* box) {
    if (auto* b = qobject_cast<const QAbstractButton*>(box))
        return b->isChecked();
    if (auto* g = qobject_cast<const QGroupBox*>(box))
        return g->isChecked();
    return false;
}

void SetTicked(QWidget* box, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(box))
        b->setChecked(on);
    else if (auto* g = qobject_cast<QGroupBox*>(box))
        g->setChecked(on);
}

void EnableAll(std::initializer_list<QWidget*> controls, bool on) {
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(on);
}

// The lambda drops the new tick state. Only one branch runs, so the handler is moved once, and a
// widget of neither kind is silently left unconnected.
void OnToggled(QWidget* box, QObject* context, std::function<void()> handler) {
    if (auto* b = qobject_cast<QAbstractButton*>(box))
        QObject::connect(b, &QAbstractButton::toggled, context, [h = std::move(handler)] { h(); });
    else if (auto* g = qobject_cast<QGroupBox*>(box))
        QObject::connect(g, &QGroupBox::toggled, context, [h = std::move(handler)] { h(); });
}

void OnClicked(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    if (button)
        QObject::connect(button, &QAbstractButton::clicked, context, [h = std::move(handler)] { h(); });
}

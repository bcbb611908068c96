/*
 * Lays a centred, greyed QLabel over an item view's viewport while the model has no rows under the
 * view's root index. The label is a child of the viewport and is recorded in a viewport property,
 * which lets HintOf find it and AttachEmptyHint skip views that already have one. It refreshes on
 * row inserts, removals, model resets and layout changes, and on viewport resize and show. Each
 * refresh also picks up a model set on the view after attaching.
 */
#include "platform/widgets/empty_hint.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

constexpr const char* kHintName = "EmptyListHint";
// The view's viewport keeps its hint under this property.
constexpr const char* kHintProperty = "kavioEmptyHint";

class EmptyHint : public QLabel {
public:
    EmptyHint(QAbstractItemView* view, std::function<QString()> text)
        : QLabel(view->viewport()), view_(view), text_(std::move(text)) {
        setObjectName(QString::fromLatin1(kHintName));
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setMargin(8);
        // Clicks pass through to the viewport, and the disabled text colour below makes the hint
        // look greyed.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::Text));
        setPalette(p);
        view->viewport()->installEventFilter(this);
        connectModel();
        refresh();
    }
    // Clearing the property stops HintOf from returning this label once it is destroyed.
    ~EmptyHint() override {
        if (QWidget* viewport = parentWidget())
            viewport->setProperty(kHintProperty, QVariant());
    }

    void connectModel() {
        QAbstractItemModel* model = view_ ? view_->model() : nullptr;
        // Connecting only to a model not already watched keeps repeated refreshes from stacking
        // connections.
        if (!model || model == model_)
            return;
        model_ = model;
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
    }

    void refresh() {
        if (!view_)
            return;
        connectModel();
        // A view with no model counts as empty.
        const bool empty = !model_ || model_->rowCount(view_->rootIndex()) == 0;
        if (empty) {
            // The text is asked for only while the hint is shown, and it is resized to cover the
            // whole viewport.
            setText(text_ ? text_() : QString());
            setGeometry(view_->viewport()->rect());
        }
        setVisible(empty);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            refresh();
        return QLabel::eventFilter(watched, event);
    }

private:
    // QPointer becomes null when the view or model is destroyed; refresh and connectModel check
    // for that.
    QPointer<QAbstractItemView> view_;
    QPointer<QAbstractItemModel> model_;
    std::function<QString()> text_;
};

// The hint attached to the view, or nullptr.
QLabel* HintOf(const QAbstractItemView* view) {
    return view ? qobject_cast<QLabel*>(view->viewport()->property(kHintProperty).value<QObject*>()) : nullptr;
}
} // namespace

void AttachEmptyHint(QAbstractItemView* view, std::function<QString()> text) {
    if (!view || HintOf(view))
        return;
    auto* hint = new EmptyHint(view, std::move(text));
    view->viewport()->setProperty(kHintProperty, QVariant::fromValue(static_cast<QObject*>(hint)));
}

QString ShownEmptyHint(const QAbstractItemView* view) {
    const QLabel* hint = HintOf(view);
    // A hidden hint, or none, gives an empty string.
    return hint && !hint->isHidden() ? hint->text() : QString();
}

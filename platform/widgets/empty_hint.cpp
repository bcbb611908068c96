#include "platform/widgets/empty_hint.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

constexpr const char* kHintName = "EmptyListHint";

class EmptyHint : public QLabel {
public:
    EmptyHint(QAbstractItemView* view, std::function<QString()> text)
        : QLabel(view->viewport()), view_(view), text_(std::move(text)) {
        setObjectName(QString::fromLatin1(kHintName));
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setMargin(8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::Text));
        setPalette(p);
        view->viewport()->installEventFilter(this);
        connectModel();
        refresh();
    }

    void connectModel() {
        QAbstractItemModel* model = view_ ? view_->model() : nullptr;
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
        const bool empty = !model_ || model_->rowCount(view_->rootIndex()) == 0;
        if (empty) {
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
    QPointer<QAbstractItemView> view_;
    QPointer<QAbstractItemModel> model_;
    std::function<QString()> text_;
};

} // namespace

void AttachEmptyHint(QAbstractItemView* view, std::function<QString()> text) {
    if (!view || view->viewport()->findChild<QLabel*>(QString::fromLatin1(kHintName)))
        return;
    new EmptyHint(view, std::move(text));
}

QString ShownEmptyHint(const QAbstractItemView* view) {
    const auto* hint = view ? view->viewport()->findChild<QLabel*>(QString::fromLatin1(kHintName)) : nullptr;
    return hint && !hint->isHidden() ? hint->text() : QString();
}

#pragma once
// The base of the hall's owner-data table models: a fixed set of columns
// whose header texts the caption pass may replace (setHeaderData).
#include <QAbstractTableModel>
#include <QStringList>

class HeadedTableModel : public QAbstractTableModel {
public:
    HeadedTableModel(QStringList headers, QObject* parent);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    QStringList headers_;
};

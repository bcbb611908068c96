/*
 * A table model whose column count and horizontal header texts come from a string list the object
 * holds; rows and cell data are left to subclasses. setHeaderData replaces one header text in
 * place and tells views to repaint it.
 */
#include "hall/orderview/headed_table_model.h"

HeadedTableModel::HeadedTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

int HeadedTableModel::columnCount(const QModelIndex& parent) const {
    // A table has no child rows, so any valid parent gets zero columns.
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant HeadedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool HeadedTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= headers_.size())
        return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

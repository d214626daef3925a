/*
 * Stores each listed file's path as raw bytes in a private item role beside its shown text, and
 * reads that path back.
 */
#include "ui/toolwindow/ListedFile.h"

#include <QByteArray>
#include <QListWidgetItem>

#include "ui/WidgetText.h"

namespace {
// A role past Qt::UserRole, used only for the path bytes.
constexpr int kPathRole = Qt::UserRole + 1;
}  // namespace

QListWidgetItem* NewListedFile(const std::string& path, bool ticked) {
    auto* item = new QListWidgetItem(FromBytes(path));
    item->setData(kPathRole, QByteArray::fromStdString(path));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

std::string ListedPath(const QListWidgetItem* item) {
    const QVariant path = item->data(kPathRole);
    // An item without the role falls back to its text as bytes.
    return path.isValid() ? path.toByteArray().toStdString() : ToBytes(item->text());
}

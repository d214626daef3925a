/*
 * Keeps a map from a path's lexically normal form to its list item in step with a QListWidget,
 * following the model's insert, about-to-remove and about-to-reset signals; the constructor also
 * indexes the rows the list holds already.
 */
#include "ui/toolwindow/ListedPaths.h"

#include <QListWidget>
#include <filesystem>

#include "ui/toolwindow/ListedFile.h"

namespace {
// Normalising works on the text alone, so a path that no longer exists still gets a key.
std::string PathKey(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }
}  // namespace

ListedPaths::ListedPaths(QListWidget* list) : QObject(list), list_(list) {
    QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { added(first, last); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { removing(first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { items_.clear(); });
    // For an empty list first is 0 and last -1, so nothing is added.
    added(0, list->count() - 1);
}

QListWidgetItem* ListedPaths::find(const std::string& path) const {
    const auto found = items_.find(PathKey(path));
    return found == items_.end() ? nullptr : found->second;
}

void ListedPaths::added(int first, int last) {
    // A path listed twice by code that did not ask first keeps its first row here.
    for (int row = first; row <= last; ++row)
        if (QListWidgetItem* item = list_->item(row)) items_.try_emplace(PathKey(ListedPath(item)), item);
}

// Runs before the rows go, while their items can still be read.
void ListedPaths::removing(int first, int last) {
    for (int row = first; row <= last; ++row) {
        QListWidgetItem* item = list_->item(row);
        if (!item) continue;
        const auto found = items_.find(PathKey(ListedPath(item)));
        // Only the entry that points at this very item is erased, so removing a duplicate row
        // leaves the first row findable.
        if (found != items_.end() && found->second == item) items_.erase(found);
    }
}

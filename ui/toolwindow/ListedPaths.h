#pragma once
#include <QObject>
#include <string>
#include <unordered_map>

class QListWidget;
class QListWidgetItem;

// The paths a file list holds, kept beside the list so that asking whether a path is listed is one
// look-up, however many thousands of rows the list has. It follows the list's rows as they are
// added, removed or cleared, by whatever code, so it never disagrees with what the list shows.
// Paths compare in their lexically normal form ("/data//a.fas" is "/data/a.fas").
class ListedPaths : public QObject {
public:
    // Made a child of the list: it goes with the list.
    explicit ListedPaths(QListWidget* list);

    // The row that lists the path, or null when none does.
    QListWidgetItem* find(const std::string& path) const;

private:
    void added(int first, int last);
    void removing(int first, int last);

    QListWidget* list_;
    std::unordered_map<std::string, QListWidgetItem*> items_;
};

#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// Makes a widget accept drops of files, folders and text. Files arrive as local paths in the order
// they were dropped (folders without a trailing '/'); text arrives as it was dropped.
class DropTarget : public QObject {
    Q_OBJECT
public:
    DropTarget(QWidget* widget, std::function<void(const QStringList&)> onFiles,
               std::function<void(const QString&)> onText = {});
    // Web addresses (http, https, ftp, ftps) dropped without local files arrive here, the first one
    // only; without this handler they are ignored.
    void setWebAddressHandler(std::function<void(const QString&)> onWebAddress) {
        onWebAddress_ = std::move(onWebAddress);
    }
    // Files as the bytes of their paths, which a name that is not UTF-8 keeps (a QString does not);
    // given, it takes the files in place of onFiles.
    void setFileBytesHandler(std::function<void(const std::vector<std::string>&)> onFileBytes) {
        onFileBytes_ = std::move(onFileBytes);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> onFiles_;
    std::function<void(const std::vector<std::string>&)> onFileBytes_;
    std::function<void(const QString&)> onText_;
    std::function<void(const QString&)> onWebAddress_;
};

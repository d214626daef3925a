#pragma once
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "model/desktop/DesktopServices.h"

class QObject;

// The desktop service on a freedesktop desktop: the file manager's ShowItems call over D-Bus (the
// folder opened when no file manager answers it), the command the desktop's databases name for a file
// type, and the desktop's opener (xdg-open) for files and addresses. Nothing here waits on the GUI
// thread: the answer comes when the opener ends or the file manager replies. The program installs it at
// start-up; tests give it an opener and a bus of their own.
class FreedesktopServices : public DesktopServices {
public:
    struct Setup {
        // The opener and its first arguments; the file or address is added last.
        QStringList opener{QStringLiteral("xdg-open")};
        // How long a running opener may still report a failure. The plain opener of a desktop without
        // its own one runs the viewer it starts until that ends: one still running then has handed the
        // file on. Within the time, the opener's exit status and its last words tell.
        std::chrono::milliseconds watch = std::chrono::seconds(10);
        // How long the file manager has to answer over D-Bus.
        std::chrono::milliseconds busTimeout = std::chrono::seconds(3);
        // The D-Bus address; empty: the session bus.
        QString busAddress;
    };

    FreedesktopServices();
    explicit FreedesktopServices(Setup setup);
    // Openers still running then are ended (what they started goes on) and their answers dropped.
    ~FreedesktopServices() override;
    FreedesktopServices(const FreedesktopServices&) = delete;
    FreedesktopServices& operator=(const FreedesktopServices&) = delete;

    void ShowItem(const std::string& path, bool edit, DesktopAnswer answer) override;
    std::string CommandForExtension(const std::string& extension) override;
    void OpenWithDefault(const std::string& path, DesktopAnswer answer) override;
    void OpenUrl(const std::string& url, DesktopAnswer answer) override;

private:
    // Runs the opener on the target; earlier says what failed before, for the reason of a failure.
    void open(const QString& target, DesktopAnswer answer, const std::string& earlier = {});

    Setup setup_;
    QString busName_;                   // the connection's name when busAddress is given
    std::unique_ptr<QObject> running_;  // the openers and D-Bus calls under way
};

#pragma once
#include <functional>
#include <string>

#include "model/basics/Outcome.h"

// What became of a request to the desktop: done, or why not, in the desktop's own words where it gave
// any. The desktop may answer at once or a few seconds later (an opener that ends with an error, a file
// manager that does not answer over D-Bus), always on the thread that asked; an empty answer is not
// called.
using DesktopAnswer = std::function<void(const Outcome&)>;

// The desktop's shell: showing a file in the file manager, the command registered for a file type,
// opening files and addresses with their default handlers. The model only states what it needs; the
// application installs the freedesktop implementation at start-up, tests install a recording fake.
// Until something is installed, a default answers that nothing could be done and "".
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Opens a file manager window on the item's folder with the item selected; with edit set, asks
    // for the name to be put into rename mode.
    virtual void ShowItem(const std::string& path, bool edit, DesktopAnswer answer);
    // The command line registered to open files with this extension (given without '.' or '*'),
    // "" when none is registered.
    virtual std::string CommandForExtension(const std::string& extension);
    // Opens a file with the desktop's default application for its type.
    virtual void OpenWithDefault(const std::string& path, DesktopAnswer answer);
    // Opens an address (https:, mailto:, file:) with the desktop's default handler.
    virtual void OpenUrl(const std::string& url, DesktopAnswer answer);

    // The services in use; never null.
    static DesktopServices& current();
    // Makes services current (nullptr restores the default) and returns the previous one, or nullptr
    // when that was the default. The caller keeps ownership and keeps the object alive while current.
    static DesktopServices* install(DesktopServices* services);
};

// Installs services for the lifetime of the scope and restores the previous ones.
class ScopedDesktopServices {
public:
    explicit ScopedDesktopServices(DesktopServices& services)
        : previous_(DesktopServices::install(&services)) {}
    ~ScopedDesktopServices() { DesktopServices::install(previous_); }
    ScopedDesktopServices(const ScopedDesktopServices&) = delete;
    ScopedDesktopServices& operator=(const ScopedDesktopServices&) = delete;

private:
    DesktopServices* previous_;
};

// Calls the answer when there is one.
void Tell(const DesktopAnswer& answer, const Outcome& outcome);

// When the file or folder exists, shows it selected in the file manager and passes on what the desktop
// answers; a path that does not exist is answered at once ("no such file or folder").
void ShowInExplorer(const std::string& path, bool edit, DesktopAnswer answer);

// Removes every '*' and '.' from the caller's extension ("*.fasta" -> "fasta"), then returns the
// command registered for that type, or "".
std::string AssociatedCommand(std::string& extension);

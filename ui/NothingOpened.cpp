/*
 * Warns the user over the owner that no desktop program opened a file or an address, and builds
 * the callback that hears every desktop answer about one place. Each call of that callback shares
 * one tally and speaks only after the last failure.
 */
#include "ui/NothingOpened.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "ui/DialogService.h"
#include "ui/WidgetText.h"

namespace {
bool IsAddress(const std::string& place) {
    const std::size_t colon = place.find("://");
    return colon != std::string::npos && colon > 0 && place.find('/') > colon;
}
}  // namespace

void SayNothingCouldOpen(QWidget* owner, const std::string& place, const std::string& reason) {
    const QString text = IsAddress(place)
                             ? QStringLiteral("No program of this desktop could open the address. Open it by hand:\n")
                             : QStringLiteral("No program of this desktop could open the file. It is at:\n");
    ShowMessage(owner, text + FromBytes(place) + QStringLiteral("\n\nThe desktop said: ") + FromBytes(reason),
                QStringLiteral("Error:"), MessageIcon::Warning);
}

DesktopAnswer SayIfNothingOpens(QWidget* owner, const std::string& place, int tries) {
    struct Tally {
        QPointer<QWidget> owner;
        int left;
        std::string reasons;
    };
    auto tally = std::make_shared<Tally>(Tally{owner, tries, {}});
    return [tally, place](const Outcome& outcome) {
        // Once left is 0, through a success or the last failure, later answers do nothing, so the
        // box shows at most once.
        if (tally->left <= 0) return;
        if (outcome.ok()) {
            tally->left = 0;  // shown: nothing to say
            return;
        }
        // A reason already in the list is not added again.
        if (tally->reasons.find(outcome.why()) == std::string::npos)
            tally->reasons += (tally->reasons.empty() ? "" : "; ") + outcome.why();
        // Its window closed meanwhile: the user has left it, and the box would have no owner.
        if (--tally->left == 0 && tally->owner) SayNothingCouldOpen(tally->owner, place, tally->reasons);
    };
}

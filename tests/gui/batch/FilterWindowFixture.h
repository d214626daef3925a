#pragma once
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

#include "batch/filter/FilterWindow.h"
#include "support/GuiTestSupport.h"
#include "support/ToolWindowFixture.h"
#include "ui/DialogService.h"
#include "ui/Units.h"

// A log without its time stamps, which differ from run to run.
inline QString WithoutTimes(QString log) {
    return log.replace(QRegularExpression(QStringLiteral("[0-9]{4}(-[0-9]{2}){5}")), QStringLiteral("T"));
}

// One Filter window, a program folder and a data folder of the test's own, and the units the tests
// reach for.
class FilterWindowFixture : public ToolWindowFixture<FilterWindow> {
protected:
    QStringList listed() const {
        QStringList paths;
        for (int row = 0; row < list()->count(); ++row) paths << list()->item(row)->text();
        return paths;
    }
    void add(const std::string& path, bool ticked = true) { window->appendFile(Q(path), ticked); }
    // Clicks a Run button and waits for the run's message box.
    void runAndWait(const char* runButton) {
        const qsizetype before = dialogs->messages.size();
        unit<QPushButton>(runButton)->click();
        ASSERT_TRUE(WaitUntil([&] { return dialogs->messages.size() > before; }));
    }
    QString log(const char* name) const { return WithoutTimes(unit<QPlainTextEdit>(name)->toPlainText()); }
};

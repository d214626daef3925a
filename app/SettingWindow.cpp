/*
 * Builds the settings window and keeps three program-wide choices in step with it: the temp
 * folder, the FASTA suffix association and the skin. The constructor lays out three tabs and wires
 * their buttons. OnSettingCreated then fills the widgets from g_SkinIndex and g_TempFolder. The
 * skin path runs from GO through ApplySkinSetting, which applies or removes the skin and stores
 * three settings. The Open dialog, a finished edit of the folder box and closing the window all
 * funnel into commitTempFolder, which sets g_TempFolder only once the folder exists. Every failure
 * goes through tellError to both the status bar and a message box.
 */
#include "app/SettingWindow.h"

#include <climits>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/FileAssociation.h"
#include "app/Skins.h"
#include "model/basics/NumberText.h"
#include "model/desktop/ProgramSettings.h"
#include "ui/DialogKeys.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramResources.h"
#include "ui/ProgramValues.h"
#include "ui/SpinButtons.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// The line edit and Open button come back through the reference parameters so the constructor can
// keep the box and connect the button.
QWidget* folderPage(QWidget* parent, QLineEdit*& folderBox, QPushButton*& openButton) {
    auto* page = new QWidget(parent);
    auto* group = new QGroupBox(QStringLiteral("Corvidane tmp folder (don't contain spaces):"), page);
    group->setObjectName(QStringLiteral("分组框1"));
    folderBox = new QLineEdit(group);
    folderBox->setObjectName(QStringLiteral("编辑框1"));
    openButton = new QPushButton(QStringLiteral("Open"), group);
    openButton->setObjectName(QStringLiteral("按钮1"));
    auto* advice = new QLabel(
        QStringLiteral("(Don't at SYSTEM partitions (/), better at /home or other non-SYSTEM partions)"), group);
    advice->setObjectName(QStringLiteral("标签2"));

    auto* row = new QHBoxLayout;
    row->addWidget(folderBox, 1);
    row->addWidget(openButton);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(row);
    groupLayout->addWidget(advice);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// The constructor reaches this page's button only by its object name through Unit, so that name
// and the one given to Unit must stay equal.
QWidget* associationPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* boxes = new QHBoxLayout;
    const char* suffixes[] = {"*.fas", "*.fasta", "*.fa", "*.fna", "*.faa"};
    // The bound 5 matches the five entries of suffixes; adding a suffix means changing both.
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(suffixes[i]), page);
        box->setObjectName(QStringLiteral("选择框%1").arg(i + 1));
        boxes->addWidget(box);
    }
    boxes->addStretch();
    auto* associate = new QPushButton(QStringLiteral("Set Corvidane as the default program to open Fasta file"), page);
    associate->setObjectName(QStringLiteral("按钮2"));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(boxes);
    layout->addWidget(associate, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

// Boxes start at "0", so stepping or pressing GO without typing works from a shift of zero.
QLineEdit* numberBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setMaximumWidth(80);
    return box;
}
}  // namespace

SettingWindow::SettingWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Setting));

    InitProgramResources();
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("图片框1"));
    banner->setPixmap(QPixmap(QStringLiteral(":/corvidane.png")).scaledToHeight(32, Qt::SmoothTransformation));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("选择夹1"));
    // Filled in by folderPage and connected to ChooseTempFolder further down.
    QPushButton* openButton = nullptr;
    tabs->addTab(folderPage(tabs, folderBox_, openButton), QStringLiteral("Temporary directory"));
    tabs->addTab(associationPage(tabs), QStringLiteral("Association suffix"));

    auto* skinPage = new QWidget(tabs);
    auto* skinLabel = new QLabel(QStringLiteral("Skin choice:"), skinPage);
    skinLabel->setObjectName(QStringLiteral("标签1"));
    skinChoice_ = new QComboBox(skinPage);
    skinChoice_->setObjectName(QStringLiteral("组合框1"));
    // The order matches kSkinNames in Skins.cpp, so index i here is skin number i there, with 0
    // meaning no skin.
    skinChoice_->addItems({"Default", "Areo", "Asus", "Black", "Office", "Green", "China"});
    auto* toneLabel = new QLabel(QStringLiteral("Tone value:"), skinPage);
    toneLabel->setObjectName(QStringLiteral("标签3"));
    toneBox_ = numberBox(skinPage, "编辑框2");
    auto* toneSpin = new SpinButtons(skinPage);
    toneSpin->setObjectName(QStringLiteral("调节器1"));
    auto* lightLabel = new QLabel(QStringLiteral("Brightness value:"), skinPage);
    lightLabel->setObjectName(QStringLiteral("标签4"));
    lightBox_ = numberBox(skinPage, "编辑框3");
    auto* lightSpin = new SpinButtons(skinPage);
    lightSpin->setObjectName(QStringLiteral("调节器2"));
    auto* go = new QPushButton(QStringLiteral("GO"), skinPage);
    go->setObjectName(QStringLiteral("按钮3"));

    auto* skinLayout = new QGridLayout(skinPage);
    skinLayout->addWidget(skinLabel, 0, 0);
    skinLayout->addWidget(skinChoice_, 0, 1, 1, 2);
    skinLayout->addWidget(go, 0, 3);
    skinLayout->addWidget(toneLabel, 1, 0);
    skinLayout->addWidget(toneBox_, 1, 1);
    skinLayout->addWidget(toneSpin, 1, 2, Qt::AlignLeft);
    skinLayout->addWidget(lightLabel, 2, 0);
    skinLayout->addWidget(lightBox_, 2, 1);
    skinLayout->addWidget(lightSpin, 2, 2, Qt::AlignLeft);
    skinLayout->setColumnStretch(4, 1);
    tabs->addTab(skinPage, QStringLiteral("Program skin"));

    status_ = new PartStatusBar({0}, this);
    status_->setObjectName(QStringLiteral("状态条1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(banner);
    layout->addWidget(tabs, 1);
    layout->addWidget(status_);
    resize(640, 231);

    connect(go, &QPushButton::clicked, this, &SettingWindow::ApplySkinSetting);
    // The association work is handed the window's JobGroup, so it belongs to this window.
    connect(Unit<QPushButton>(this, "按钮2"), &QPushButton::clicked, this, [this] { AssociateFastaTypes(this, jobs_); });
    connect(toneSpin, &SpinButtons::stepped, this, [this](int delta) { step(toneBox_, delta); });
    connect(lightSpin, &SpinButtons::stepped, this, [this](int delta) { step(lightBox_, delta); });
    connect(openButton, &QPushButton::clicked, this, &SettingWindow::ChooseTempFolder);
    // editingFinished fires on Return and on focus leaving the box, not on each keystroke.
    connect(folderBox_, &QLineEdit::editingFinished, this, &SettingWindow::TypeTempFolder);
    UseDialogKeys(this);

    // Runs last, once every widget it fills exists.
    OnSettingCreated();
}

void SettingWindow::OnSettingCreated() {
    // A stored index outside the list, such as -1 or 9 from a hand-edited settings file, shows
    // Default instead.
    skinChoice_->setCurrentIndex(g_SkinIndex >= 0 && g_SkinIndex < skinChoice_->count() ? g_SkinIndex : 0);
    folderBox_->setText(FromBytes(g_TempFolder));
}

void SettingWindow::ApplySkinSetting() {
    g_SkinIndex = skinChoice_->currentIndex();
    // Indices 1 to 6 are real skins; 0 or anything else removes the skin. A tone of 200 reaches
    // ApplySkin as 200, and ApplySkinData clamps it to 180.
    if (g_SkinIndex >= 1 && g_SkinIndex <= 6) {
        // Held to int first: a number typed past it must reach the skin as the nearest limit, not
        // wrapped round to some other tone.
        ApplySkin(g_SkinIndex, static_cast<int>(LeadingIntegerWithin(ToBytes(toneBox_->text()), INT_MIN, INT_MAX)),
                  static_cast<int>(LeadingIntegerWithin(ToBytes(lightBox_->text()), INT_MIN, INT_MAX)));
    } else {
        RemoveSkin();
    }
    // The status names the skin by number, not by name.
    status_->setPart(0, QStringLiteral("Info: Current skin is %1").arg(g_SkinIndex));
    // All three writes run while the list is built, before the loop looks at any result. Every
    // setting is therefore attempted, and only the first failure is reported. The tone and light
    // are stored as typed, not as clamped.
    for (const Outcome& stored : {WriteSetting(Setting::SkinIndex, std::to_string(g_SkinIndex)),
                                  WriteSetting(Setting::SkinTone, ToBytes(toneBox_->text())),
                                  WriteSetting(Setting::SkinLight, ToBytes(lightBox_->text()))}) {
        if (stored) continue;
        tellError(stored.why() + "; the skin lasts until the program ends");
        return;
    }
}

void SettingWindow::tellError(const std::string& text) {
    const QString message = QStringLiteral("Error: ") + FromBytes(text);
    status_->setPart(0, message);
    ShowMessage(this, message, QStringLiteral("Error:"), MessageIcon::Error);
}

void SettingWindow::step(QLineEdit* box, int delta) {
    // Held to int first: a number typed near the limits of 64 bits must not overflow on the step.
    box->setText(QString::number(LeadingIntegerWithin(ToBytes(box->text()), INT_MIN, INT_MAX) + delta));
}

void SettingWindow::ChooseTempFolder() {
    const QString chosen = DialogService::current().chooseFolder(
        {this,
         QStringLiteral("Choose a folder as the Corvidane tmp folder for running:"),
         FromBytes(g_TempFolder),
         {}});
    // An empty result means the dialog was cancelled.
    if (chosen.isEmpty()) return;
    commitTempFolder(ToBytes(chosen));
}

void SettingWindow::TypeTempFolder() {
    const std::string typed = ToBytes(folderBox_->text());
    // An unchanged box does nothing, so closing the window or tabbing away stores nothing again.
    if (typed == g_TempFolder) return;
    commitTempFolder(typed);
}

void SettingWindow::commitTempFolder(const std::string& folder) {
    // The path is normalized before the existence check, so the check, the global, the box and the
    // stored setting all use the same form.
    const std::string chosen = NormalizeWorkFolder(folder);
    if (const Outcome made = EnsureFolderExists(chosen); !made) {
        // The box shows the folder in use again before anything is said, so its focus leaving
        // for the message takes nothing more.
        folderBox_->setText(FromBytes(g_TempFolder));
        tellError(made.why() + "; the tmp folder stays " + g_TempFolder);
        return;
    }
    // The global changes only after the folder exists; the box then shows the normalized path
    // rather than what was typed.
    g_TempFolder = chosen;
    folderBox_->setText(FromBytes(g_TempFolder));
    status_->setPart(0, QStringLiteral("Info: current tmp folder is ") + FromBytes(g_TempFolder));
    // A store failure keeps the new folder for this session only.
    if (const Outcome stored = WriteSetting(Setting::TempFolder, g_TempFolder); !stored)
        tellError(stored.why() + "; the tmp folder is " + g_TempFolder + " until the program ends");
}

void SettingWindow::closeEvent(QCloseEvent* event) {
    // An edit still in the box when the window closes has not lost focus, so it is committed here,
    // before the window goes.
    TypeTempFolder();
    QWidget::closeEvent(event);
}

void RegisterSettingWindow() {
    // The window is registered under its title; each factory call makes a new window owned by the
    // given widget.
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Setting),
                                   [](QWidget* owner) { return new SettingWindow(owner); });
}

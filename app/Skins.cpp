#include "app/Skins.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/SkinIndicatorStyle.h"
#include "ui/ReadableColors.h"

// Resources of a static library are registered by hand, once. Outside any namespace: the macro
// declares the resource's initialiser at global scope.
static void RegisterSkinResources() { Q_INIT_RESOURCE(skins); }
static void InitSkinResources() {
    static const bool done = (RegisterSkinResources(), true);
    (void)done;
}

namespace {

constexpr std::array<const char*, SkinCount + 1> kSkinNames = {"Default", "Areo",  "Asus", "Black",
                                                               "Office",  "Green", "China"};

// A skin file taken apart: the palette colours by role and the style sheet without the palette block.
struct SkinFile {
    QHash<QPalette::ColorRole, QColor> colors;
    QString sheet;
};

const QHash<QString, QPalette::ColorRole>& RoleNames() {
    static const QHash<QString, QPalette::ColorRole> names = {
        {"window", QPalette::Window},
        {"window-text", QPalette::WindowText},
        {"base", QPalette::Base},
        {"alternate-base", QPalette::AlternateBase},
        {"text", QPalette::Text},
        {"button", QPalette::Button},
        {"button-text", QPalette::ButtonText},
        {"bright-text", QPalette::BrightText},
        {"highlight", QPalette::Highlight},
        {"highlighted-text", QPalette::HighlightedText},
        {"tool-tip-base", QPalette::ToolTipBase},
        {"tool-tip-text", QPalette::ToolTipText},
        {"link", QPalette::Link},
        {"link-visited", QPalette::LinkVisited},
        {"placeholder-text", QPalette::PlaceholderText},
        {"light", QPalette::Light},
        {"midlight", QPalette::Midlight},
        {"mid", QPalette::Mid},
        {"dark", QPalette::Dark},
        {"shadow", QPalette::Shadow},
    };
    return names;
}

// A skin must name at least these; the rest are derived from the button and window colours.
constexpr std::array kRequiredRoles = {QPalette::Window,    QPalette::WindowText,     QPalette::Base,
                                       QPalette::Text,      QPalette::Button,         QPalette::ButtonText,
                                       QPalette::Highlight, QPalette::HighlightedText};

std::optional<SkinFile> ParseSkinFile(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression block(QStringLiteral(R"(SkinPalette\s*\{([^}]*)\})"));
    const QRegularExpressionMatch match = block.match(text);
    if (!match.hasMatch()) return std::nullopt;

    SkinFile skin;
    for (const QString& declaration : match.captured(1).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) continue;
        const QString name = declaration.left(colon).trimmed();
        const QColor color = QColor::fromString(declaration.mid(colon + 1).trimmed());
        const auto role = RoleNames().constFind(name);
        if (role == RoleNames().constEnd() || !color.isValid()) return std::nullopt;
        skin.colors.insert(*role, color);
    }
    for (QPalette::ColorRole role : kRequiredRoles)
        if (!skin.colors.contains(role)) return std::nullopt;
    skin.sheet = text.left(match.capturedStart()) + text.mid(match.capturedEnd());
    return skin;
}

QColor Mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

// The texts of a palette and what they are drawn on (under the skins' sheets a group box's title is
// drawn in the text colour on the window colour, and a link shows in labels and in text boxes).
struct TextOnBackgrounds {
    QPalette::ColorRole text;
    std::array<QPalette::ColorRole, 2> backgrounds;
};
constexpr std::array<TextOnBackgrounds, 7> kTextPairs = {{
    {QPalette::WindowText, {QPalette::Window, QPalette::Window}},
    {QPalette::Text, {QPalette::Base, QPalette::Window}},
    {QPalette::ButtonText, {QPalette::Button, QPalette::Button}},
    {QPalette::HighlightedText, {QPalette::Highlight, QPalette::Highlight}},
    {QPalette::ToolTipText, {QPalette::ToolTipBase, QPalette::ToolTipBase}},
    {QPalette::Link, {QPalette::Base, QPalette::Window}},
    {QPalette::BrightText, {QPalette::Button, QPalette::Button}},
}};
constexpr double kSkinTextContrast = ReadableContrast * 1.2;

QPalette SkinPalette(const SkinFile& skin, int tone, int light) {
    auto shifted = [&](QPalette::ColorRole role) { return ShiftSkinColor(skin.colors.value(role), tone, light); };
    QPalette palette(shifted(QPalette::Button), shifted(QPalette::Window));
    for (auto it = skin.colors.cbegin(); it != skin.colors.cend(); ++it) {
        const QColor color = shifted(it.key());
        palette.setColor(QPalette::Active, it.key(), color);
        palette.setColor(QPalette::Inactive, it.key(), color);
        palette.setColor(QPalette::Disabled, it.key(), color);
    }
    // A shift moves the backgrounds and their texts alike, which can bring them close: each text is
    // then made as dark or light as its background needs (a little more for the gradients that the
    // sheet draws around the palette's colour).
    for (const TextOnBackgrounds& pair : kTextPairs) {
        if (!skin.colors.contains(pair.text)) continue;
        QColor text = palette.color(QPalette::Active, pair.text);
        for (QPalette::ColorRole background : pair.backgrounds)
            text = ReadableOn(text, palette.color(QPalette::Active, background), kSkinTextContrast);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, pair.text, text);
    }
    // Disabled text fades halfway into its background.
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const QColor button = palette.color(QPalette::Button);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Mix(palette.color(QPalette::WindowText), window, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::Text, Mix(palette.color(QPalette::Text), base, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Mix(palette.color(QPalette::ButtonText), button, 0.5));
    return palette;
}

// Shifts every #rgb / #rrggbb colour inside the rules' declaration blocks; selectors (where '#' names
// an object) are left alone.
QString ShiftSheetColors(const QString& sheet, int tone, int light) {
    if (tone == 0 && light == 0) return sheet;
    static const QRegularExpression hexColor(QStringLiteral("#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})(?![0-9a-zA-Z_-])"));
    QString result;
    result.reserve(sheet.size());
    int depth = 0;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        if (c == u'{') ++depth;
        if (c == u'}') depth = std::max(0, depth - 1);
        if (c != u'#' || depth == 0) continue;
        const QRegularExpressionMatch match =
            hexColor.match(sheet, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) continue;
        result += QStringView(sheet).mid(copied, i - copied);
        result += ShiftSkinColor(QColor::fromString(match.captured(0)), tone, light).name();
        copied = i + match.capturedLength();
        i = copied - 1;
    }
    result += QStringView(sheet).mid(copied);
    return result;
}

// What the skin engine holds once prepared: the look to give back and the skin now applied.
struct SkinEngine {
    QPalette originalPalette;
    QString originalSheet;
    std::optional<SkinFile> skin;
};

std::optional<SkinEngine>& Engine() {
    static std::optional<SkinEngine> engine;
    return engine;
}

QApplication* WidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// Prepares the engine on first use. Palette changes that a window makes while a skin is applied must
// outlive the next change of style sheet: with style-sheet propagation, Qt takes back only the colours
// the sheet set instead of the whole palette the widget had when the sheet came.
SkinEngine* LoadEngine() {
    if (!Engine()) {
        QApplication* application = WidgetApplication();
        if (!application) return nullptr;
        InitSkinResources();
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
        // The widget style, wrapped once: it draws exactly as before until a skin comes.
        if (!qobject_cast<SkinIndicatorStyle*>(QApplication::style()))
            QApplication::setStyle(new SkinIndicatorStyle(QApplication::style()->name()));
        Engine() = SkinEngine{QApplication::palette(), application->styleSheet(), std::nullopt};
    }
    return &*Engine();
}

void ShowLook(const QPalette& palette, const QString& sheet) {
    QApplication* application = WidgetApplication();
    QApplication::setPalette(palette);
    if (application->styleSheet() != sheet) application->setStyleSheet(sheet);
    // A label's links take their colour from the palette when its text is set: set it again.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget))
            if (label->textFormat() != Qt::PlainText &&
                label->text().contains(QStringLiteral("<a "), Qt::CaseInsensitive))
                if (const QString text = label->text(); !text.isEmpty()) {
                    label->clear();  // the same text again would change nothing
                    label->setText(text);
                }
}

}  // namespace

QString SkinName(int skinNumber) {
    if (skinNumber < 0 || skinNumber > SkinCount) return {};
    return QString::fromLatin1(kSkinNames[static_cast<size_t>(skinNumber)]);
}

QByteArray BuiltInSkinData(int skinNumber) {
    if (skinNumber < 1 || skinNumber > SkinCount) return {};
    InitSkinResources();
    QFile file(QStringLiteral(":/skins/%1.qss").arg(SkinName(skinNumber)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ApplySkin(int skinNumber, int tone, int light) { return ApplySkinData(BuiltInSkinData(skinNumber), tone, light); }

bool ApplySkinData(const QByteArray& skinFile, int tone, int light) {
    SkinEngine* engine = LoadEngine();
    if (!engine) return false;
    std::optional<SkinFile> skin = ParseSkinFile(skinFile);
    if (!skin) {
        RemoveSkin();
        return false;
    }
    engine->skin = std::move(skin);
    AdjustSkinHsv(std::clamp(tone, -180, 180), std::clamp(light, -100, 100));
    return true;
}

void AdjustSkinHsv(int tone, int light) {
    SkinEngine* engine = LoadEngine();
    if (!engine || !engine->skin) return;
    tone = std::clamp(tone, -180, 180);
    light = std::clamp(light, -100, 100);
    SkinIndicatorStyle::SetSkinned(true);
    ShowLook(SkinPalette(*engine->skin, tone, light), ShiftSheetColors(engine->skin->sheet, tone, light));
}

void RemoveSkin() {
    if (!Engine() || !Engine()->skin) return;
    Engine()->skin.reset();
    SkinIndicatorStyle::SetSkinned(false);
    ShowLook(Engine()->originalPalette, Engine()->originalSheet);
}

bool SkinEngineLoaded() { return Engine().has_value(); }

QColor ShiftSkinColor(const QColor& color, int tone, int light) {
    if (tone == 0 && light == 0) return color;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.getHslF(&hue, &saturation, &lightness, &alpha);
    if (hue >= 0) hue = std::fmod(hue + static_cast<float>(tone) / 360.0f + 1.0f, 1.0f);
    const float share = static_cast<float>(std::clamp(light, -100, 100)) / 100.0f;
    lightness += share > 0 ? (1.0f - lightness) * share : lightness * share;
    return QColor::fromHslF(hue, saturation, std::clamp(lightness, 0.0f, 1.0f), alpha).toRgb();
}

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
#include <functional>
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

// The caption colour of what a rule paints: tabs are captioned in the window's text colour, a progress
// bar in the text colour, buttons and headers in the buttons' text colour; a progress bar's chunk
// carries none.
std::optional<QPalette::ColorRole> CaptionOn(const QString& selector) {
    if (selector.contains(QStringLiteral("::chunk"))) return std::nullopt;
    if (selector.contains(QStringLiteral("QTabBar"))) return QPalette::WindowText;
    if (selector.contains(QStringLiteral("QProgressBar"))) return QPalette::Text;
    return QPalette::ButtonText;
}

// Gives each #rgb / #rrggbb colour inside the rules' declaration blocks to recolor and puts in what it
// returns; selectors (where '#' names an object) are left alone. A colour that a rule paints as a
// background comes with the colour role of the captions drawn on it (a surface); others with none.
using SheetRecolor = std::function<QColor(const QColor&, std::optional<QPalette::ColorRole> caption)>;
QString RecolorSheet(const QString& sheet, const SheetRecolor& recolor) {
    static const QRegularExpression rule(QStringLiteral(R"(([^{}]*)\{([^}]*)\})"));
    static const QRegularExpression hexColor(QStringLiteral("#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})(?![0-9a-zA-Z_-])"));
    QString result;
    result.reserve(sheet.size());
    qsizetype copied = 0;
    for (auto rules = rule.globalMatch(sheet); rules.hasNext();) {
        const QRegularExpressionMatch match = rules.next();
        const std::optional<QPalette::ColorRole> caption = CaptionOn(match.captured(1));
        const QString body = match.captured(2);
        result += QStringView(sheet).mid(copied, match.capturedStart(2) - copied);
        qsizetype bodyCopied = 0;
        for (auto colors = hexColor.globalMatch(body); colors.hasNext();) {
            const QRegularExpressionMatch color = colors.next();
            // The declaration the colour stands in begins after the last ';' before it.
            const qsizetype from = body.lastIndexOf(u';', color.capturedStart()) + 1;
            const bool background =
                QStringView(body).mid(from, color.capturedStart() - from).trimmed().startsWith(u"background");
            result += QStringView(body).mid(bodyCopied, color.capturedStart() - bodyCopied);
            result += recolor(QColor::fromString(color.captured(0)), background ? caption : std::nullopt).name();
            bodyCopied = color.capturedEnd();
        }
        result += QStringView(body).mid(bodyCopied);
        copied = match.capturedEnd(2);
    }
    result += QStringView(sheet).mid(copied);
    return result;
}

// A skin file taken apart: the palette colours by role, the style sheet without the palette block and
// what the sheet paints behind captions, with the role of their colour (RecolorSheet).
struct SkinFile {
    QHash<QPalette::ColorRole, QColor> colors;
    QString sheet;
    QList<SkinSurface> surfaces;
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
    RecolorSheet(skin.sheet, [&skin](const QColor& color, std::optional<QPalette::ColorRole> caption) {
        if (caption) skin.surfaces.push_back({color, *caption});
        return color;
    });
    return skin;
}

QColor Mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

// The texts of a palette and the colour they are drawn on (a group box's title, under the skins'
// sheets, in the text colour on the window colour; a link in labels). A text box's base and its
// alternate rows are then made to suit the texts drawn on them (SuitedBases), and what the sheet
// paints behind captions likewise (ShiftedSurface).
struct TextOnBackground {
    QPalette::ColorRole text, background;
};
constexpr std::array<TextOnBackground, 7> kTextPairs = {{
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Window},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::HighlightedText, QPalette::Highlight},
    {QPalette::ToolTipText, QPalette::ToolTipBase},
    {QPalette::Link, QPalette::Window},
    {QPalette::BrightText, QPalette::Button},
}};
constexpr double kSkinTextContrast = ReadableContrast * 1.2;

// The text colour nearest the wanted one that reads on every background: made readable on each in
// turn; where their demands pull apart, black or white, whichever reads better on the worst of them.
QColor ReadableOnAll(QColor text, const QList<QColor>& backgrounds, double minimum) {
    auto worst = [&](const QColor& color) {
        double lowest = 21;
        for (const QColor& background : backgrounds) lowest = std::min(lowest, ContrastRatio(color, background));
        return lowest;
    };
    for (int pass = 0; pass < 3 && worst(text) < minimum; ++pass)
        for (const QColor& background : backgrounds) text = ReadableOn(text, background, minimum);
    if (worst(text) >= minimum) return text;
    return worst(Qt::black) >= worst(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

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
    auto setColor = [&](QPalette::ColorRole role, const QColor& color) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, color);
    };
    for (const TextOnBackground& pair : kTextPairs)
        if (skin.colors.contains(pair.text))
            setColor(pair.text, ReadableOn(palette.color(QPalette::Active, pair.text),
                                           palette.color(QPalette::Active, pair.background), kSkinTextContrast));
    // The texts that suit the window suit one another's side of it: the base of text boxes and tables
    // and their alternate rows carry table text, links and labels laid over a box.
    const QList<QColor> onBases = {palette.color(QPalette::Active, QPalette::Text),
                                   palette.color(QPalette::Active, QPalette::WindowText),
                                   palette.color(QPalette::Active, QPalette::Link)};
    for (QPalette::ColorRole base : {QPalette::Base, QPalette::AlternateBase})
        setColor(base, ReadableOnAll(palette.color(QPalette::Active, base), onBases, kSkinTextContrast));
    // Disabled text fades halfway into its background.
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const QColor button = palette.color(QPalette::Button);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Mix(palette.color(QPalette::WindowText), window, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::Text, Mix(palette.color(QPalette::Text), base, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Mix(palette.color(QPalette::ButtonText), button, 0.5));
    return palette;
}

// The built-in skin of the number, read once (none for another number).
const std::optional<SkinFile>& BuiltInSkin(int skinNumber) {
    static const std::array<std::optional<SkinFile>, SkinCount + 1> skins = [] {
        std::array<std::optional<SkinFile>, SkinCount + 1> read;
        for (int number = 1; number <= SkinCount; ++number)
            read[static_cast<size_t>(number)] = ParseSkinFile(BuiltInSkinData(number));
        return read;
    }();
    static const std::optional<SkinFile> none;
    return skinNumber >= 1 && skinNumber <= SkinCount ? skins[static_cast<size_t>(skinNumber)] : none;
}

// What a surface of the sheet becomes under a shift: shifted with everything else, then moved as far
// as it must to carry the palette's captions (a shift can bring a gradient's stop to a middle shade on
// which neither the dark nor the light caption reads).
QColor ShiftedSurface(const QColor& color, QPalette::ColorRole caption, int tone, int light, const QPalette& palette) {
    return ReadableOnAll(ShiftSkinColor(color, tone, light), {palette.color(QPalette::Active, caption)},
                         ReadableContrast * 1.05);
}

// The sheet under a shift: every colour shifted, the surfaces behind captions made to suit them.
QString ShiftSheetColors(const QString& sheet, int tone, int light, const QPalette& palette) {
    return RecolorSheet(sheet, [&](const QColor& color, std::optional<QPalette::ColorRole> caption) {
        return caption ? ShiftedSurface(color, *caption, tone, light, palette) : ShiftSkinColor(color, tone, light);
    });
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

// The look without a skin, its selection made dark enough for its text: the widget style's blue under
// white text is 3.7:1, so the row of a list that is selected would read poorly.
QPalette ReadableDefaultPalette(QPalette palette) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor selected = palette.color(group, QPalette::Highlight);
        palette.setColor(group, QPalette::Highlight,
                         ReadableOn(selected, palette.color(group, QPalette::HighlightedText), kSkinTextContrast));
    }
    return palette;
}

// The widget style, wrapped once: its indicators stand out with a skin and without.
void WrapIndicatorStyle() {
    if (!qobject_cast<SkinIndicatorStyle*>(QApplication::style()))
        QApplication::setStyle(new SkinIndicatorStyle(QApplication::style()->name()));
}

// Prepares the engine on first use. Palette changes that a window makes while a skin is applied must
// outlive the next change of style sheet: with style-sheet propagation, Qt takes back only the colours
// the sheet set instead of the whole palette the widget had when the sheet came.
SkinEngine* LoadEngine() {
    if (!Engine()) {
        QApplication* application = WidgetApplication();
        if (!application) return nullptr;
        InitSkinResources();
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
        WrapIndicatorStyle();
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
    const QPalette palette = SkinPalette(*engine->skin, tone, light);
    ShowLook(palette, ShiftSheetColors(engine->skin->sheet, tone, light, palette));
}

void RemoveSkin() {
    // The default look reads as the skins do (the program removes the skin at start when none is chosen):
    // its indicators stand out, and so does the text of a selected row.
    if (!WidgetApplication()) return;
    WrapIndicatorStyle();
    if (!Engine() || !Engine()->skin) {
        const QPalette readable = ReadableDefaultPalette(QApplication::palette());
        if (readable != QApplication::palette()) QApplication::setPalette(readable);
        return;
    }
    Engine()->skin.reset();
    ShowLook(ReadableDefaultPalette(Engine()->originalPalette), Engine()->originalSheet);
}

QList<SkinSurface> SkinSurfaces(int skinNumber, int tone, int light) {
    const std::optional<SkinFile>& skin = BuiltInSkin(skinNumber);
    QList<SkinSurface> surfaces;
    if (!skin) return surfaces;
    tone = std::clamp(tone, -180, 180);
    light = std::clamp(light, -100, 100);
    const QPalette palette = SkinPalette(*skin, tone, light);
    for (const SkinSurface& surface : skin->surfaces)
        surfaces.push_back({ShiftedSurface(surface.color, surface.caption, tone, light, palette), surface.caption});
    return surfaces;
}

std::optional<QPalette> SkinPaletteFor(int skinNumber, int tone, int light) {
    const std::optional<SkinFile>& skin = BuiltInSkin(skinNumber);
    if (!skin) return std::nullopt;
    return SkinPalette(*skin, std::clamp(tone, -180, 180), std::clamp(light, -100, 100));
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

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <map>
#include <vector>

#include "app/SkinIndicatorStyle.h"
#include "app/Skins.h"
#include "support/EveryWindowFixture.h"
#include "ui/ReadableColors.h"

// What a user must tell apart in every window under every skin and shift, measured on the rendered
// pixels: the frames of tick boxes and radio buttons against what lies around them and their ticks
// and dots against the empty box (3:1, the contrast a control's parts need), and the texts of table
// headers and of list and table cells against their backgrounds (4.5:1).
namespace {
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The colour of most pixels of the column x between the rows top and bottom: the background beside
// an indicator.
QColor Background(const QImage& image, int x, int top, int bottom) {
    std::map<QRgb, int> counts;
    x = std::clamp(x, 0, image.width() - 1);
    for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y) ++counts[image.pixel(x, y)];
    if (counts.empty()) return {};
    return QColor(
        std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first);
}

// How far an indicator's frame stands out from the background: from each side of its rectangle
// (along the middle row and the middle column), the best of its first three pixels; the worst side.
double FrameContrast(const QImage& image, const QRect& indicator, const QColor& background) {
    const QPoint middle = indicator.center();
    auto side = [&](QPoint from, QPoint step) {
        double best = 1;
        for (int i = 0; i < 3; ++i)
            if (const QPoint p = from + step * i; image.rect().contains(p))
                best = std::max(best, ContrastRatio(image.pixelColor(p), background));
        return best;
    };
    return std::min({side({indicator.left(), middle.y()}, {1, 0}), side({indicator.right(), middle.y()}, {-1, 0}),
                     side({middle.x(), indicator.top()}, {0, 1}), side({middle.x(), indicator.bottom()}, {0, -1})});
}

// How well a tick or a dot reads on its box: the pixels of the indicator that change with its state,
// ticked against unticked. Marks are thin and smoothed: the contrast that a quarter of their pixels
// reach, the mark's core.
double MarkContrast(const QImage& one, const QImage& other, const QRect& indicator) {
    std::vector<double> contrasts;
    const QRect area = indicator & one.rect() & other.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                contrasts.push_back(ContrastRatio(one.pixelColor(x, y), other.pixelColor(x, y)));
    if (contrasts.empty()) return 0;
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() * 3 / 4, contrasts.end());
    return contrasts[contrasts.size() * 3 / 4];
}

// Text on a plain or vertically shaded background: in each row of the area the commonest colour is
// the background and the other pixels are writing; the median contrast of the writing (0: none).
double TextContrast(const QImage& image, const QRect& area) {
    std::vector<double> contrasts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first;
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != background)
                contrasts.push_back(ContrastRatio(image.pixelColor(x, y), QColor(background)));
    }
    return Median(contrasts);
}

QString Where(QWidget* window, const QWidget* widget, const QString& what) {
    return window->windowTitle() + " / " + widget->objectName() + " (" + widget->metaObject()->className() + ") " +
           what;
}

QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A check box or radio button of a window and where its indicator is in the window's picture.
struct ButtonIndicator {
    QAbstractButton* button;
    QRect rect;
};

std::vector<ButtonIndicator> ButtonIndicators(QWidget* window) {
    std::vector<ButtonIndicator> found;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        if (!check && !qobject_cast<QRadioButton*>(button)) continue;
        if (!button->isVisible() || !button->isEnabled() || button->visibleRegion().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QRect rect = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
        found.push_back({button, rect.translated(button->mapTo(window, QPoint(0, 0)))});
    }
    return found;
}

// Turns every button's state round without running its handlers (radio groups let go for the time).
class TurnedButtons {
public:
    explicit TurnedButtons(const std::vector<ButtonIndicator>& indicators) {
        for (const ButtonIndicator& indicator : indicators) {
            QAbstractButton* button = indicator.button;
            turned_.push_back({button, button->autoExclusive(), button->group() && button->group()->exclusive()});
            button->blockSignals(true);
            if (button->group()) button->group()->setExclusive(false);
            button->setAutoExclusive(false);
        }
        for (const Turned& turned : turned_) turned.button->setChecked(!turned.button->isChecked());
    }
    ~TurnedButtons() {
        for (const Turned& turned : turned_) turned.button->setChecked(!turned.button->isChecked());
        for (const Turned& turned : turned_) {
            turned.button->setAutoExclusive(turned.autoExclusive);
            if (turned.groupExclusive) turned.button->group()->setExclusive(true);
            turned.button->blockSignals(false);
        }
    }

private:
    struct Turned {
        QAbstractButton* button;
        bool autoExclusive, groupExclusive;
    };
    std::vector<Turned> turned_;
};

// The check indicator of an item, in the view's viewport.
QRect ItemIndicator(QAbstractItemView* view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.font = view->font();
    option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

class SkinWidgetContrastTest : public EveryWindowFixture {
protected:
    // Sharp glyphs also where a window gives a widget a font of its own (the grids' fixed-pitch font).
    void SharpenOwnFonts() {
        for (QPointer<QWidget>& window : windows)
            if (window)
                for (QWidget* widget : window->findChildren<QWidget*>())
                    if (widget->testAttribute(Qt::WA_SetFont)) {
                        QFont font = widget->font();
                        font.setStyleStrategy(QFont::NoAntialias);
                        widget->setFont(font);
                    }
    }

    // The tick boxes and radio buttons of the window as it shows now.
    void MeasureButtons(QWidget* window, const QString& look) {
        const std::vector<ButtonIndicator> indicators = ButtonIndicators(window);
        if (indicators.empty()) return;
        const QImage asIs = Grab(window);
        QImage turned;
        {
            TurnedButtons turn(indicators);
            turned = Grab(window);
        }
        for (const ButtonIndicator& indicator : indicators) {
            // Between the indicator and its caption lies the background.
            const QColor background =
                Background(asIs, indicator.rect.right() + 3, indicator.rect.top(), indicator.rect.bottom());
            const QImage& unticked = indicator.button->isChecked() ? turned : asIs;
            const double frame = FrameContrast(unticked, indicator.rect, background);
            const double mark = MarkContrast(asIs, turned, indicator.rect);
            if (frame < DimmedContrast || mark < DimmedContrast)
                faults << look + ": " + Where(window, indicator.button, "\"" + indicator.button->text() + "\"") +
                              QStringLiteral(" frame %1 mark %2").arg(frame, 0, 'f', 2).arg(mark, 0, 'f', 2);
        }
        ++measured.buttons;
    }

    // The items of lists and tables: their check boxes and texts, and the headers' texts.
    void MeasureViews(QWidget* window, const QString& look) {
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || view->visibleRegion().isEmpty() || !view->model()) continue;
            QAbstractItemModel* model = view->model();
            const QImage image = Grab(view->viewport());
            QModelIndex ticked, unticked;
            for (int row = 0; row < std::min(model->rowCount(), 30); ++row)
                for (int column = 0; column < std::min(model->columnCount(), 40); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QRect cell = view->visualRect(index) & view->viewport()->rect();
                    if (cell.width() < 8 || cell.height() < 8) continue;
                    QRect text = cell.adjusted(3, 2, -3, -2);
                    const QVariant check = index.data(Qt::CheckStateRole);
                    if (check.isValid()) {
                        const QRect indicator = ItemIndicator(view, index);
                        text.setLeft(indicator.right() + 3);
                        const bool selected = view->selectionModel() && view->selectionModel()->isSelected(index);
                        const bool whole = view->viewport()->rect().contains(view->visualRect(index));
                        if (!selected && whole)
                            (check.value<Qt::CheckState>() == Qt::Checked ? ticked : unticked) = index;
                    }
                    if (index.data().toString().trimmed().isEmpty()) continue;
                    const double contrast = TextContrast(image, text);
                    ++measured.cells;
                    if (contrast > 0 && contrast < ReadableContrast)
                        faults << look + ": " +
                                      Where(window, view, "cell \"" + index.data().toString().left(30) + "\"") +
                                      QStringLiteral(" %1").arg(contrast, 0, 'f', 2);
                }
            if (ticked.isValid() && unticked.isValid())
                MeasureItemIndicators(window, view, image, ticked, unticked, look);
            for (QHeaderView* header : view->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
                MeasureHeader(window, header, look);
        }
    }

    // A ticked and an unticked item of one view: the frame of the empty box, and the tick against it.
    void MeasureItemIndicators(QWidget* window, QAbstractItemView* view, const QImage& image, const QModelIndex& ticked,
                               const QModelIndex& unticked, const QString& look) {
        const QRect empty = ItemIndicator(view, unticked);
        const QRect full = ItemIndicator(view, ticked);
        const QColor background = Background(image, empty.right() + 3, empty.top(), empty.bottom());
        const double frame = FrameContrast(image, empty, background);
        // Inside the boxes only: the rows around them may be shaded differently.
        const QImage tickedBox = image.copy(full.adjusted(2, 2, -2, -2));
        const QImage emptyBox = image.copy(empty.adjusted(2, 2, -2, -2));
        const double mark = MarkContrast(tickedBox, emptyBox, tickedBox.rect());
        ++measured.items;
        if (frame < DimmedContrast || mark < DimmedContrast)
            faults << look + ": " + Where(window, view, "item check box") +
                          QStringLiteral(" frame %1 mark %2").arg(frame, 0, 'f', 2).arg(mark, 0, 'f', 2);
    }

    void MeasureHeader(QWidget* window, QHeaderView* header, const QString& look) {
        if (!header->isVisible() || header->count() == 0) return;
        const QImage image = Grab(header->viewport());
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) continue;
            const QString text = header->model()->headerData(section, header->orientation()).toString();
            if (text.trimmed().isEmpty()) continue;
            const int at = header->sectionViewportPosition(section);
            const QRect rect = header->orientation() == Qt::Horizontal
                                   ? QRect(at, 0, header->sectionSize(section), header->height())
                                   : QRect(0, at, header->width(), header->sectionSize(section));
            if ((rect & image.rect()).width() < 8) continue;
            const double contrast = TextContrast(image, rect.adjusted(3, 3, -3, -3));
            ++measured.headers;
            if (contrast < ReadableContrast)
                faults << look + ": " + Where(window, header, "header \"" + text + "\"") +
                              QStringLiteral(" %1").arg(contrast, 0, 'f', 2);
        }
    }

    struct {
        int buttons = 0, items = 0, headers = 0, cells = 0;
    } measured;
    QStringList faults;
    SharpText sharp;
};
}  // namespace

// Windows opened under the default look and under each skin and in use (files listed, a row in each
// table, a compared pair), then the skin shifted while they stay open.
TEST_F(SkinWidgetContrastTest, TickBoxesRadioButtonsHeadersAndCellsReadUnderEveryLook) {
    UnderEveryLook(
        [this] {
            FillAll();
            SharpenOwnFonts();
        },
        [this](const QString& look) {
            for (QPointer<QWidget>& window : windows)
                if (window)
                    ForEachPage(window, [&] {
                        MeasureButtons(window, look);
                        MeasureViews(window, look);
                    });
        });
    // Every kind was found: file lists with their tick boxes, table headers and cells.
    EXPECT_GT(measured.buttons, 100);
    EXPECT_GT(measured.items, 50);
    EXPECT_GT(measured.headers, 50);
    EXPECT_GT(measured.cells, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " hard to see:\n" << faults.join(u'\n').toStdString();
}

// The frame colour reaches 4.5:1 on any background, also where the text itself does not.
TEST(IndicatorFrameColor, ReachesThreeToOneOnAnyBackground) {
    const std::pair<QColor, QColor> cases[] = {{QColor("#e4e6ea"), QColor("#1f2124")},
                                               {QColor("#15283e"), QColor("#ffffff")},
                                               {QColor("#808080"), QColor("#7f7f7f")},
                                               {QColor("#000000"), QColor("#000000")}};
    for (const auto& [text, background] : cases) {
        const QColor frame = IndicatorFrameColor(text, background);
        EXPECT_GE(ContrastRatio(frame, background), ReadableContrast)
            << text.name().toStdString() << " on " << background.name().toStdString();
    }
}

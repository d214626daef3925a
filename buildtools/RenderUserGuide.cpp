// Build tool: the user guide's page as a web page and as a PDF, with a table of contents.
// Usage: render_user_guide SOURCE.html OUTPUT_FOLDER   (runs without a display: offscreen platform)
// The table of contents lists the page's h2 and h3 headings where the source has <!-- contents -->:
// linked in OUTPUT_FOLDER/User_guide.html, with page numbers in OUTPUT_FOLDER/User_guide.pdf (A4,
// numbered pages, laid out by Qt's own text layout). Pictures are read from OUTPUT_FOLDER; a picture
// the page names that is not there fails the build.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>
#include <cmath>
#include <cstdio>

namespace {
constexpr const char* kContentsMarker = "<!-- contents -->";

struct Heading {
    int level;
    QString title;
};

QString PlainText(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.replace(QStringLiteral("&amp;"), QStringLiteral("&")).simplified();
}

// Gives every h2 and h3 an anchor and lists them.
QString AnchorHeadings(const QString& html, std::vector<Heading>& headings) {
    static const QRegularExpression heading(QStringLiteral("<h([23])>(.*?)</h\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype copied = 0;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int level = match.captured(1).toInt();
        headings.push_back({level, PlainText(match.captured(2))});
        result += html.mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("<h%1><a name=\"section-%2\"></a>%3</h%1>")
                      .arg(level)
                      .arg(headings.size())
                      .arg(match.captured(2));
        copied = match.capturedEnd();
    }
    return result + html.mid(copied);
}

// The table of contents; page cells hold "#n#" for heading n when pages are wanted, else nothing.
QString ContentsTable(const std::vector<Heading>& headings, bool withPages) {
    QString table = QStringLiteral("<h2>Contents</h2>\n<table class=\"contents\" width=\"100%\" cellspacing=\"0\">\n");
    for (size_t i = 0; i < headings.size(); ++i) {
        const QString indent = headings[i].level == 3 ? QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;") : QString();
        const QString title = headings[i].title.toHtmlEscaped();
        const QString link = QStringLiteral("<a href=\"#section-%1\">%2</a>").arg(i + 1).arg(title);
        const QString text = headings[i].level == 2 ? QStringLiteral("<b>%1</b>").arg(link) : link;
        table += QStringLiteral("<tr><td>%1%2</td><td align=\"right\" width=\"8%\">%3</td></tr>\n")
                     .arg(indent, text, withPages ? QStringLiteral("#%1#").arg(i + 1) : QString());
    }
    return table + QStringLiteral("</table>\n");
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The pictures the page names, each at most as wide as the text; the names of those not found.
QStringList CheckPictures(QTextDocument& document, qreal textWidth) {
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (picture.isNull()) {
                missing << image.name();
                continue;
            }
            const qreal width = image.width() > 0 ? image.width() : picture.width();
            if (width <= textWidth) continue;
            const qreal height = image.height() > 0 ? image.height() : picture.height();
            image.setWidth(textWidth);
            image.setHeight(height * textWidth / width);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    return missing;
}

// Where a block's first line lies in the laid-out document (a line pushed over a page break lies
// below its block's top, which stays on the page before).
qreal FirstLineBottom(QTextDocument& document, const QTextBlock& block) {
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* lines = block.layout();
    return lines && lines->lineCount() > 0 ? top + lines->lineAt(0).rect().bottom() : top;
}

// The page (from 1) each heading is printed on, in document order: the page of its first line.
std::vector<int> HeadingPages(QTextDocument& document, qreal pageHeight) {
    std::vector<int> pages;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level != 2 && level != 3) continue;
        if (block.text().trimmed() == QStringLiteral("Contents")) continue;
        pages.push_back(static_cast<int>(std::floor(FirstLineBottom(document, block) / pageHeight)) + 1);
    }
    return pages;
}

// A heading never ends a page: one whose next block starts on the next page goes over with it.
void KeepHeadingsWithNext(QTextDocument& document, qreal pageHeight) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || !block.next().isValid()) continue;
        const int page = static_cast<int>(FirstLineBottom(document, block) / pageHeight);
        if (static_cast<int>(FirstLineBottom(document, block.next()) / pageHeight) == page) continue;
        QTextBlockFormat breakBefore;
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(breakBefore);
        // Everything after it moves: lay the rest out again before looking further.
        document.markContentsDirty(block.position(), document.characterCount() - block.position());
        (void)document.pageCount();
    }
}

// A paragraph that runs over a page break is cut in two there. Qt draws a page with the last line
// above it too (out of sight, but in the PDF's text), so a search found that line twice; a paragraph
// that ends on the page before is not drawn with the next page at all.
void SplitParagraphsAtPageBreaks(QTextDocument& document, qreal pageHeight) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines || lines->lineCount() < 2 || block.blockFormat().headingLevel() != 0) continue;
        const qreal top = document.documentLayout()->blockBoundingRect(block).top();
        const int firstPage = static_cast<int>((top + lines->lineAt(0).rect().top()) / pageHeight);
        int split = 1;
        while (split < lines->lineCount() &&
               static_cast<int>((top + lines->lineAt(split).rect().top()) / pageHeight) == firstPage)
            ++split;
        if (split == lines->lineCount()) continue;
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + lines->lineAt(split).textStart());
        QTextBlockFormat rest = block.blockFormat();
        rest.setTopMargin(0);
        cursor.insertBlock(rest);
        // The rest of a list item goes on under it, not as an item of its own.
        if (QTextList* list = cursor.block().textList()) list->remove(cursor.block());
        document.markContentsDirty(block.position(), document.characterCount() - block.position());
        (void)document.pageCount();
    }
}

// The page cells of the table of contents, in heading order ("#n#" marks them until numbered).
std::vector<QTextCursor> PageCells(QTextDocument& document, size_t count) {
    std::vector<QTextCursor> cells;
    for (size_t i = 0; i < count; ++i) {
        const QTextCursor found = document.find(QStringLiteral("#%1#").arg(i + 1));
        if (found.isNull()) return {};
        cells.push_back(found);
    }
    return cells;
}

// Writes a number into its cell and keeps the cell's text selected for the next pass.
void SetPage(QTextCursor& cell, int page) {
    const QString number = QString::number(page);
    cell.insertText(number);
    const int end = cell.position();
    cell.setPosition(end - static_cast<int>(number.size()));
    cell.setPosition(end, QTextCursor::KeepAnchor);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.html OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString html = QString::fromUtf8(source.readAll());
    if (!html.contains(QLatin1String(kContentsMarker))) {
        std::fprintf(stderr, "%s has no %s\n", argv[1], kContentsMarker);
        return 1;
    }
    std::vector<Heading> headings;
    const QString anchored = AnchorHeadings(html, headings);
    const QString webPage = QString(anchored).replace(QLatin1String(kContentsMarker), ContentsTable(headings, false));
    if (!WriteFile(folder + QStringLiteral("/User_guide.html"), webPage.toUtf8())) {
        std::fprintf(stderr, "cannot write %s/User_guide.html\n", argv[2]);
        return 1;
    }

    const QString pdfPath = folder + QStringLiteral("/User_guide.pdf");
    QPdfWriter writer(pdfPath);
    writer.setTitle(QStringLiteral("Corvidane user guide"));
    writer.setCreator(QStringLiteral("Corvidane"));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);

    // Laid out as on a screen (96 dots an inch: the page's pixel sizes mean what they mean in a
    // browser) and drawn scaled to the writer's resolution.
    const qreal scale = writer.logicalDpiX() / 96.0;
    const QSizeF page(writer.width() / scale, writer.height() / scale);
    const qreal footer = 28;  // the page number's line under each page's body

    QTextDocument document;
    // Pictures named in the page are found beside the web page.
    document.setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    document.setHtml(QString(anchored).replace(QLatin1String(kContentsMarker), ContentsTable(headings, true)));
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setTopMargin(8);
    frame.setBottomMargin(footer);
    document.rootFrame()->setFrameFormat(frame);
    document.setPageSize(page);

    const QStringList missing = CheckPictures(document, page.width() - 2 * document.documentMargin());
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "pictures named in the guide but not taken: %s\n", qPrintable(missing.join(u' ')));
        return 1;
    }
    KeepHeadingsWithNext(document, page.height());
    SplitParagraphsAtPageBreaks(document, page.height());
    // The numbers take less room than their marks, so the pages stay as they were measured; measured
    // again all the same until they agree.
    std::vector<QTextCursor> cells = PageCells(document, headings.size());
    if (cells.size() != headings.size()) {
        std::fprintf(stderr, "the table of contents lost a page cell\n");
        return 1;
    }
    std::vector<int> pages;
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<int> now = HeadingPages(document, page.height());
        if (now.size() != headings.size()) {
            std::fprintf(stderr, "found %zu headings, listed %zu\n", now.size(), headings.size());
            return 1;
        }
        if (now == pages) break;
        pages = now;
        for (size_t i = 0; i < cells.size(); ++i) SetPage(cells[i], pages[i]);
    }

    // Laid out afresh and whole before it is drawn: edits leave parts of a layout to be done lazily.
    document.markContentsDirty(0, document.characterCount());
    const int pageCount = document.pageCount();
    QPainter painter(&writer);
    painter.scale(scale, scale);
    QFont numberFont(QStringLiteral("DejaVu Sans"));
    numberFont.setPixelSize(11);  // in the layout's units, scaled with everything else
    for (int index = 0; index < pageCount; ++index) {
        if (index > 0) writer.newPage();
        painter.save();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(0, page.height() - footer, page.width(), footer), Qt::AlignCenter,
                         QString::number(index + 1));
    }
    painter.end();
    if (QFileInfo(pdfPath).size() == 0) {
        std::fprintf(stderr, "no PDF written to %s\n", qPrintable(pdfPath));
        return 1;
    }
    return 0;
}

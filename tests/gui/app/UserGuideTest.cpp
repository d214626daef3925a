#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "support/GuiTestSupport.h"

// The built guide read back from its PDF (pdftotext, poppler-utils), as a reader sees its pages.
namespace {
// With layout, lines keep their columns; without, each cell of a table is a line of its own.
QStringList PdfPages(const QString& pdf, bool layout = true) {
    QProcess pdftotext;
    QStringList arguments{pdf, QStringLiteral("-")};
    if (layout) arguments.prepend(QStringLiteral("-layout"));
    pdftotext.start(QStringLiteral("pdftotext"), arguments);
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
}

QString Simplified(const QString& line) { return line.simplified(); }
}  // namespace

// Each entry of the table of contents names the page its heading is printed on (a heading pushed onto
// the next page by the layout was once listed a page early).
TEST(UserGuide, ContentsNameThePagesTheHeadingsArePrintedOn) {
    const QStringList pages = PdfPages(Q(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/doc/User_guide.pdf"));
    ASSERT_GT(pages.size(), 10) << "pdftotext could not read the guide";
    // The contents: one line per heading, its title and its page number at the right.
    static const QRegularExpression entry(QStringLiteral(R"(^\s*(\S.*?\S)\s{2,}(\d+)\s*$)"));
    int entries = 0;
    QStringList faults;
    for (int page = 0; page < 3; ++page)
        for (const QString& line : pages[page].split(u'\n')) {
            const QRegularExpressionMatch match = entry.match(line);
            if (!match.hasMatch()) continue;
            const QString title = Simplified(match.captured(1));
            const int listed = match.captured(2).toInt();
            if (listed < 1 || listed > pages.size()) continue;
            ++entries;
            const QStringList lines = pages[listed - 1].split(u'\n');
            const bool there = std::any_of(lines.begin(), lines.end(),
                                           [&](const QString& printed) { return Simplified(printed) == title; });
            if (!there) faults << QStringLiteral("\"%1\" listed on page %2").arg(title).arg(listed);
        }
    EXPECT_GT(entries, 30);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A line runs over a page break once: the PDF's text holds it on one page, so a search finds it once
// (Qt drew the last line of a page again, out of sight, with the next one).
TEST(UserGuide, NoLineIsInTheTextOfTwoPages) {
    const QStringList pages = PdfPages(Q(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/doc/User_guide.pdf"), false);
    ASSERT_GT(pages.size(), 10) << "pdftotext could not read the guide";
    const auto lines = [](const QString& page) {
        QStringList text;
        for (const QString& line : page.split(u'\n'))
            if (Simplified(line).size() > 20) text << Simplified(line);  // no page numbers, no short cells
        return text;
    };
    QStringList repeated;
    for (qsizetype page = 0; page + 1 < pages.size(); ++page) {
        const QStringList before = lines(pages[page]);
        const QStringList after = lines(pages[page + 1]);
        for (const QString& line : before.mid(std::max<qsizetype>(0, before.size() - 3)))
            if (after.mid(0, 3).contains(line))
                repeated << QStringLiteral("pages %1/%2: %3").arg(page + 1).arg(page + 2).arg(line);
    }
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(u'\n').toStdString();
}

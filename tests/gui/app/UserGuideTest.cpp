#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "support/GuiTestSupport.h"

// The built guide read back from its PDF (pdftotext, poppler-utils), as a reader sees its pages.
namespace {
QStringList PdfPages(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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

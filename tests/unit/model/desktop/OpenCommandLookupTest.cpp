/*
 * Tests how an extension becomes the command a desktop would open it with. The extension is
 * matched against globs from built globs2 files and unbuilt XML packages, and weights decide
 * between types. The type is then looked up in mimeapps lists in order of precedence. The first
 * listed entry that exists and is not hidden supplies its Exec line. Each test starts from the
 * Desktop fixture's system folders and adds user files on top.
 */
#include <gtest/gtest.h>

#include "model/desktop/OpenCommandLookup.h"
#include "support/XdgTestHomes.h"

namespace {

// Extra lines, such as Hidden=true, go after the Exec line.
std::string Entry(const std::string& exec, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\n" + extra;
}

// A small desktop: system globs and applications, a user's own type and lists.
struct Desktop : XdgTestHomes {
    // The system globs give weight 50 to most types and 60 to fna, and one glob is marked cs. One
    // entry sits in a subfolder and is referred to as the subfolder name, a dash and the file
    // name. The cache lists a missing entry before an installed one for the type that has no
    // default.
    Desktop() : XdgTestHomes(true) {
        write("system-data/mime/globs2",
              "# comment\n50:text/plain:*.txt\n50:text/x-fasta:*.fa\n50:text/x-fasta:*.fas\n"
              "60:chemical/x-fna:*.fna\n50:text/x-only-lower:*.low:cs\n50:text/x-gb:*.gb\n");
        write("system-data/applications/gedit.desktop", Entry("gedit %U"));
        write("system-data/applications/kde/okular.desktop", Entry("okular %f"));
        write("system-data/applications/gone.desktop", Entry("gone %f", "Hidden=true\n"));
        write("system-data/applications/mimeinfo.cache", "[MIME Cache]\ntext/x-gb=missing.desktop;gedit.desktop;\n");
        write("system-config/mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop\n");
    }
};

}  // namespace

TEST(OpenCommandLookup, FollowsTypeDefaultAndEntryLikeTheDesktop) {
    Desktop desktop;
    // The user's Added Associations line for text/plain does not displace the system default, so
    // txt still opens with the system's command.
    desktop.write("config/mimeapps.list",
                  "[Added Associations]\ntext/plain=kde-okular.desktop;\n"
                  "[Default Applications]\ntext/x-fasta=missing.desktop;kde-okular.desktop;\n"
                  "chemical/x-fna=gone.desktop;\n");
    struct Case {
        const char* extension;
        const char* command;
        const char* why;
    };
    const Case cases[] = {
        {"txt", "gedit %U", "system default"},
        {"TXT", "gedit %U", "globs ignore case"},
        {"fa", "okular %f", "user default; the first listed is not installed; vendor folder"},
        {"fna", "", "the only default is hidden"},
        {"low", "", "a type without any application"},
        {"gb", "gedit %U", "no default: the desktop database's first installed"},
        {"fasta", "", "no type"},
        {"", "", "no extension"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegisteredOpenCommand(c.extension), c.command) << c.why;
    // A glob marked cs matches only in its exact case; the unmarked ones match in any case.
    EXPECT_EQ(MimeTypeForExtension("low"), "text/x-only-lower");
    EXPECT_EQ(MimeTypeForExtension("LOW"), "") << "case-sensitive glob";
}

TEST(OpenCommandLookup, PrecedenceOfListsAndTypes) {
    Desktop desktop;
    // The user's database outweighs the system's for the same glob only by weight; equal weights
    // go to the folder read first, the user's.
    desktop.write("data/mime/globs2", "50:application/x-corvidane:*.fas\n40:application/x-low:*.txt\n");
    // Exec with a quoted path holding a blank comes back exactly as written, quotes included.
    desktop.write("data/applications/corvidane.desktop", Entry("\"/opt/my tools/corvidane\" %f"));
    desktop.write("system-config/mimeapps.list", "[Default Applications]\napplication/x-corvidane=gedit.desktop;\n");
    desktop.write("data/applications/mimeapps.list",
                  "[Default Applications]\napplication/x-corvidane=kde-okular.desktop;\n");
    // The user's fas glob ties the system's weight of 50 and wins by being read first; its txt
    // glob at 40 loses to the system's 50.
    EXPECT_EQ(MimeTypeForExtension("fas"), "application/x-corvidane");
    EXPECT_EQ(MimeTypeForExtension("txt"), "text/plain");
    EXPECT_EQ(RegisteredOpenCommand("fas"), "gedit %U") << "config folders come before data folders";

    // The user's config list outranks both the system config list and the data-folder list.
    desktop.write("config/mimeapps.list", "[Default Applications]\napplication/x-corvidane=corvidane.desktop;\n");
    EXPECT_EQ(RegisteredOpenCommand("fas"), "\"/opt/my tools/corvidane\" %f");

    // The desktop list is named from the lowercased component "plasma", and it comes before the
    // plain list.
    desktop.Set("XDG_CURRENT_DESKTOP", "KDE:Plasma");
    desktop.write("config/plasma-mimeapps.list",
                  "[Default Applications]\napplication/x-corvidane=kde-okular.desktop;\n");
    EXPECT_EQ(RegisteredOpenCommand("fas"), "okular %f") << "a desktop's own list comes first";
}

TEST(OpenCommandLookup, ReadsUnbuiltUserPackagesAndEscapedExec) {
    Desktop desktop;
    desktop.write(
        "data/mime/packages/corvidane.xml",
        "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-corvidane\">\n    <glob pattern=\"*.fas\"/>\n"
        "    <glob weight=\"80\" pattern=\"*.fa\"/>\n  </mime-type>\n</mime-info>\n");
    // The file holds four backslashes; unescaping the key file halves them to two. The lookup
    // returns that, with the Exec quoting left in place.
    desktop.write("data/applications/corvidane.desktop", Entry("\"/home/a\\\\\\\\b/corvidane\" %f"));
    desktop.write("config/mimeapps.list", "[Default Applications]\napplication/x-corvidane=corvidane.desktop;\n");
    EXPECT_EQ(MimeTypeForExtension("fas"), "application/x-corvidane");
    // The package glob's weight of 80 beats the system's 50 for fa.
    EXPECT_EQ(MimeTypeForExtension("fa"), "application/x-corvidane") << "weight 80 beats the system's 50";
    EXPECT_EQ(RegisteredOpenCommand("fas"), "\"/home/a\\\\b/corvidane\" %f");
}

// Weights past an int are held to its limits, in the database and in unbuilt packages alike: wrapped
// round, 4294967295 would read as -1 and lose to the system's 50.
TEST(OpenCommandLookup, WeightsPastAnIntAreHeldToItsLimits) {
    struct Case {
        const char* weight;
        const char* type;
    };
    const Case cases[] = {
        {"4294967295", "application/x-heavy"},
        {"99999999999999999999", "application/x-heavy"},
        {"-99999999999999999999", "text/x-fasta"},
    };
    // Each weight is tried as a globs2 line and as a package glob. The two positive values must be
    // held to the int maximum and win. The negative one must be held to the minimum and lose to
    // text/x-fasta at 50.
    for (const Case& c : cases) {
        {
            // The inner block ends this fixture before the package case builds its own, so neither
            // sees the other's files.
            Desktop desktop;
            desktop.write("data/mime/globs2", std::string(c.weight) + ":application/x-heavy:*.fas\n");
            EXPECT_EQ(MimeTypeForExtension("fas"), c.type) << "globs2 weight " << c.weight;
        }
        Desktop desktop;
        desktop.write("data/mime/packages/heavy.xml",
                      "<mime-info>\n  <mime-type type=\"application/x-heavy\">\n    <glob weight=\"" +
                          std::string(c.weight) + "\" pattern=\"*.fas\"/>\n  </mime-type>\n</mime-info>\n");
        EXPECT_EQ(MimeTypeForExtension("fas"), c.type) << "package weight " << c.weight;
    }
}

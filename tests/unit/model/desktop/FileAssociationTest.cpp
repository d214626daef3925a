/*
 * Checks the desktop file-association writer against the lookup that reads associations back.
 * Ticked boxes become a pipe-separated extension list. The program path is quoted into the Exec
 * key. A default-application line is merged into a mimeapps list without disturbing the other
 * lines. The end-to-end tests write the three files through WriteAssociationFiles inside
 * XdgTestHomes, then read them back through RegisteredOpenCommand, MimePackageExtensions or the
 * raw bytes. Repeated writes must give identical files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "model/desktop/FileAssociation.h"
#include "model/desktop/OpenCommandLookup.h"
#include "support/XdgTestHomes.h"

namespace {

// Only the extension list and the program path vary; the icon path and both display strings stay
// fixed, so written entries differ only in those two parts.
AssociationRequest FastaRequest(const std::string& extensionList,
                                const std::string& programPath = "/opt/corvidane/corvidane") {
    return {programPath, extensionList, "/opt/corvidane/corvidane.png", "Fasta files", "Corvidane"};
}

// Joins the three files with a "--" separator line, so one string comparison catches a change in
// any of them.
std::string Snapshot(const AssociationFiles& files) {
    return ReadBytes(files.mimePackage) + "\n--\n" + ReadBytes(files.desktopEntry) + "\n--\n" +
           ReadBytes(files.mimeappsList);
}

}  // namespace

// "fas" is always first; of the boxes, taken in the order fasta, fa, fna, faa, only the first
// ticked one is appended. So all four ticked gives "fas|fasta", and fna with faa gives "fas|fna".
TEST(FileAssociation, OnlyTheFirstTickedBoxJoinsFas) {
    struct Case { bool fasta, fa, fna, faa; const char* list; };
    const Case cases[] = {
        {false, false, false, false, "fas"},
        {false, true, true, false, "fas|fa"},
        {true, true, true, true, "fas|fasta"},
        {false, false, false, true, "fas|faa"},
        {false, false, true, true, "fas|fna"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FastaExtensionList(c.fasta, c.fa, c.fna, c.faa), c.list);
}

// A path with a blank, quote, semicolon or shell character is double-quoted, and a backslash is
// put before each dollar sign, backtick, double quote and backslash. A percent sign is doubled
// even without quotes, since field codes such as %f start with it. An empty argument becomes a
// pair of quotes.
TEST(FileAssociation, ExecArgumentQuotesOnlyWhenNeeded) {
    struct Case { const char* argument; const char* written; };
    const Case cases[] = {
        {"/opt/corvidane/corvidane", "/opt/corvidane/corvidane"},
        {"/home/ann/my tools/corvidane", "\"/home/ann/my tools/corvidane\""},
        {"/x/$HOME/`id`/\"q\"/back\\slash", "\"/x/\\$HOME/\\`id\\`/\\\"q\\\"/back\\\\slash\""},
        {"/x/it's;rm", "\"/x/it's;rm\""},
        {"/x/100%/corvidane", "/x/100%%/corvidane"},
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.argument), c.written) << c.argument;
}

TEST(FileAssociation, DesktopEntryStartsTheProgramWithTheFileAndShowsTheLogo) {
    // The single backslash in the path becomes two after Exec quoting and four after the key-file
    // escape; the four are typed as eight in the literal below.
    const std::string entry = DesktopEntryText(FastaRequest("fas", "/home/ann/back\\slash dir/corvidane"));
    // Exec-quoting first, then the key file's own escape doubles the backslash again.
    EXPECT_NE(entry.find("Exec=\"/home/ann/back\\\\\\\\slash dir/corvidane\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=/opt/corvidane/corvidane.png\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-corvidane;\n"), std::string::npos);
    EXPECT_EQ(entry.find('\r'), std::string::npos) << "desktop files end lines in LF";
}

// Each case is merged twice, and the second merge must change nothing. An existing group gains the
// line at its end, before the blank line. An existing value keeps its old entries after the new
// one, with a final semicolon added. A missing group is added after a blank line. CR LF files get
// CR LF on the new line.
TEST(FileAssociation, MergeKeepsEveryOtherLine) {
    struct Case { const char* name; std::string before; std::string after; };
    const Case cases[] = {
        {"no file", "", "[Default Applications]\napplication/x-corvidane=corvidane.desktop;\n"},
        {"other groups and types",
         "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "text/html=firefox.desktop;\nimage/png=eog.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n",
         "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "text/html=firefox.desktop;\nimage/png=eog.desktop;\napplication/x-corvidane=corvidane.desktop;\n\n"
         "[Removed Associations]\nx/y=z.desktop;\n"},
        {"type already taken",
         "[Default Applications]\napplication/x-corvidane=old.desktop;gedit.desktop\ntext/html=firefox.desktop;\n",
         "[Default Applications]\napplication/x-corvidane=corvidane.desktop;old.desktop;gedit.desktop;\n"
         "text/html=firefox.desktop;\n"},
        {"no default group, no final line end", "[Added Associations]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "application/x-corvidane=corvidane.desktop;\n"},
        {"CR LF lines", "[Default Applications]\r\ntext/html=firefox.desktop;\r\n",
         "[Default Applications]\r\ntext/html=firefox.desktop;\r\napplication/x-corvidane=corvidane.desktop;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string merged = MergeDefaultApplication(c.before, "application/x-corvidane", "corvidane.desktop");
        EXPECT_EQ(merged, c.after);
        EXPECT_EQ(MergeDefaultApplication(merged, "application/x-corvidane", "corvidane.desktop"), merged)
            << "merging again changes nothing";
    }
}

// The ticked extensions, "FAS" in capitals included, must open with the program path and %f. The
// others must have no registered command at all.
TEST(FileAssociation, ChosenExtensionsOpenWithTheProgram) {
    struct Case { bool fasta, fa, fna, faa; std::vector<std::string> associated, not_associated; };
    const Case cases[] = {
        {false, false, false, false, {"fas", "FAS"}, {"fasta", "fa", "fna", "faa"}},
        {false, true, true, false, {"fas", "fa"}, {"fna", "fasta", "faa"}},
    };
    for (const Case& c : cases) {
        XdgTestHomes homes(true);
        ASSERT_TRUE(WriteAssociationFiles(FastaRequest(FastaExtensionList(c.fasta, c.fa, c.fna, c.faa))));
        for (const std::string& extension : c.associated)
            EXPECT_EQ(RegisteredOpenCommand(extension), "/opt/corvidane/corvidane %f") << extension;
        for (const std::string& extension : c.not_associated)
            EXPECT_EQ(RegisteredOpenCommand(extension), "") << extension;
    }
}

// The two data files go under the data home and the list under the config home, named from the
// lowercased program name. After two identical writes, only these three regular files may exist
// under the test root, including the seeded list.
TEST(FileAssociation, AssociatingTwiceWritesTheSameFiles) {
    XdgTestHomes homes(true);
    const AssociationFiles files = AssociationFilePaths("Corvidane");
    EXPECT_EQ(files.mimePackage, homes.dataHome() + "/mime/packages/corvidane.xml");
    EXPECT_EQ(files.desktopEntry, homes.dataHome() + "/applications/corvidane.desktop");
    EXPECT_EQ(files.mimeappsList, homes.configHome() + "/mimeapps.list");

    homes.write("config/mimeapps.list", "[Default Applications]\ntext/html=firefox.desktop;\n");
    ASSERT_TRUE(WriteAssociationFiles(FastaRequest("fas|fa")));
    const std::string first = Snapshot(files);
    ASSERT_TRUE(WriteAssociationFiles(FastaRequest("fas|fa")));
    EXPECT_EQ(Snapshot(files), first);
    std::vector<std::string> written;
    for (const auto& item : std::filesystem::recursive_directory_iterator(homes.path()))
        if (item.is_regular_file()) written.push_back(item.path().string());
    // Sorted so directory order does not matter; the expected order is the paths' own sorted
    // order, config before data and applications before mime.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{files.mimeappsList, files.desktopEntry, files.mimePackage}))
        << "nothing else is left behind";
}

// A second write adds to the package instead of replacing it: "fas|fa" then "fas|fna" leaves fas,
// fa and fna, with the shared fas kept once.
TEST(FileAssociation, EarlierExtensionsStayAssociated) {
    XdgTestHomes homes(true);
    ASSERT_TRUE(WriteAssociationFiles(FastaRequest("fas|fa")));
    ASSERT_TRUE(WriteAssociationFiles(FastaRequest("fas|fna")));
    EXPECT_EQ(MimePackageExtensions(ReadBytes(AssociationFilePaths("Corvidane").mimePackage)),
              (std::vector<std::string>{"fas", "fa", "fna"}));
}

// The writer must update the file the link points to, not replace the link with a regular file.
TEST(FileAssociation, LinkedMimeappsListKeepsItsLink) {
    XdgTestHomes homes(true);
    const std::string target = homes.write("dotfiles/mimeapps.list", "[Default Applications]\nx/y=z.desktop;\n");
    std::filesystem::create_directories(homes.configHome());
    std::filesystem::create_symlink(target, homes.configHome() + "/mimeapps.list");
    ASSERT_TRUE(WriteAssociationFiles(FastaRequest("fas")));
    EXPECT_TRUE(std::filesystem::is_symlink(homes.configHome() + "/mimeapps.list"));
    EXPECT_EQ(ReadBytes(target),
              "[Default Applications]\nx/y=z.desktop;\napplication/x-corvidane=corvidane.desktop;\n");
}

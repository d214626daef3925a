#include <gtest/gtest.h>

#include "model/desktop/DesktopServices.h"
#include "support/FakeDesktopServices.h"
#include "support/TempFolder.h"

TEST(DesktopServices, DefaultDoesNothing) {
    TempFolder temp;
    const std::string file = temp.write("a.fas", ">a\n");
    EXPECT_FALSE(ShowInExplorer(file));
    std::string extension = "*.fas";
    EXPECT_EQ(AssociatedCommand(extension), "");
    EXPECT_FALSE(DesktopServices::current().OpenWithDefault(file));
    EXPECT_FALSE(DesktopServices::current().OpenUrl("https://example.org/"));
}

TEST(DesktopServices, ShowInExplorerAsksOnlyForExistingItems) {
    FakeDesktopServices fake;
    ScopedDesktopServices scope(fake);
    TempFolder temp;
    const std::string file = temp.write("my gene's;$x.fas", ">a\n");

    EXPECT_TRUE(ShowInExplorer(file));
    EXPECT_TRUE(ShowInExplorer(temp.path(), true));
    EXPECT_FALSE(ShowInExplorer(temp.file("missing.fas")));
    EXPECT_FALSE(ShowInExplorer(""));
    ASSERT_EQ(fake.shown.size(), 2u);
    EXPECT_EQ(fake.shown[0].path, file);
    EXPECT_FALSE(fake.shown[0].edit);
    EXPECT_EQ(fake.shown[1].path, temp.path());
    EXPECT_TRUE(fake.shown[1].edit);

    fake.answer = false;
    EXPECT_FALSE(ShowInExplorer(file));
}

TEST(DesktopServices, AssociatedCommandCleansTheExtension) {
    FakeDesktopServices fake;
    fake.commands["fasta"] = "corvidane %f";
    ScopedDesktopServices scope(fake);
    struct Case { std::string in, cleaned, command; };
    const Case cases[] = {
        {"*.fasta", "fasta", "corvidane %f"},
        {".fasta", "fasta", "corvidane %f"},
        {"fa.s.ta*", "fasta", "corvidane %f"},
        {"*.fas", "fas", ""},
        {"*.*", "", ""},
    };
    for (const auto& c : cases) {
        std::string extension = c.in;
        EXPECT_EQ(AssociatedCommand(extension), c.command) << c.in;
        EXPECT_EQ(extension, c.cleaned) << c.in;
    }
    // An empty type is never looked up.
    EXPECT_EQ(fake.asked, (std::vector<std::string>{"fasta", "fasta", "fasta", "fas"}));
}

TEST(DesktopServices, ScopeRestoresThePreviousServices) {
    FakeDesktopServices outer, inner;
    {
        ScopedDesktopServices a(outer);
        {
            ScopedDesktopServices b(inner);
            EXPECT_EQ(&DesktopServices::current(), &inner);
        }
        EXPECT_EQ(&DesktopServices::current(), &outer);
    }
    EXPECT_NE(&DesktopServices::current(), &outer);
}

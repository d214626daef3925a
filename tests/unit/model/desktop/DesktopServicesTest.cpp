/*
 * Tests the desktop requests in two setups: the default DesktopServices::current(), where no
 * service is set up, and a FakeDesktopServices installed with ScopedDesktopServices. Each request
 * reports through a DesktopAnswer callback, and Answered records how many calls came and the ok
 * flag and reason of the last Outcome. The fake records what was shown and which file types were
 * looked up, and it can be set to refuse.
 */
#include <gtest/gtest.h>

#include "model/desktop/DesktopServices.h"
#include "support/FakeDesktopServices.h"
#include "support/TempFolder.h"

namespace {
// What a request was answered, told at once by the services used here.
struct Answered {
    // The count lets a test tell an answer given exactly once from one given twice or never.
    int calls = 0;
    bool ok = false;
    std::string why;
    DesktopAnswer answer() {
        // The lambda captures this, so the Answered must stay alive until the answer arrives.
        return [this](const Outcome& outcome) {
            ++calls;
            ok = outcome.ok();
            why = outcome.why();
        };
    }
};
}  // namespace

TEST(DesktopServices, DefaultAnswersThatNothingCouldBeDone) {
    TempFolder temp;
    const std::string file = temp.write("a.fas", ">a\n");
    std::string extension = "*.fas";
    EXPECT_EQ(AssociatedCommand(extension), "");
    const std::function<void(const DesktopAnswer&)> requests[] = {
        [&](const DesktopAnswer& answer) { ShowInExplorer(file, false, answer); },
        [&](const DesktopAnswer& answer) { DesktopServices::current().OpenWithDefault(file, answer); },
        [&](const DesktopAnswer& answer) { DesktopServices::current().OpenUrl("https://example.org/", answer); },
    };
    for (const auto& request : requests) {
        Answered answered;
        request(answered.answer());
        EXPECT_EQ(answered.calls, 1);
        EXPECT_FALSE(answered.ok);
        EXPECT_EQ(answered.why, "no desktop service is set up");
        request({});  // an empty answer is not called
    }
}

TEST(DesktopServices, ShowInExplorerAsksOnlyForExistingItems) {
    FakeDesktopServices fake;
    ScopedDesktopServices scope(fake);
    TempFolder temp;
    // The name holds a quote, a semicolon and a dollar sign, to check that the path reaches the
    // fake exactly as given.
    const std::string file = temp.write("my gene's;$x.fas", ">a\n");

    Answered shown;
    ShowInExplorer(file, false, shown.answer());
    EXPECT_TRUE(shown.ok);
    ShowInExplorer(temp.path(), true, shown.answer());
    EXPECT_TRUE(shown.ok);
    for (const std::string& missing : {temp.file("missing.fas"), std::string()}) {
        Answered answered;
        ShowInExplorer(missing, false, answered.answer());
        EXPECT_EQ(answered.calls, 1);
        EXPECT_EQ(answered.why, "no such file or folder");
    }
    // Only the two existing items reached the fake; the missing file and the empty path were
    // answered without asking it.
    ASSERT_EQ(fake.shown.size(), 2u);
    EXPECT_EQ(fake.shown[0].path, file);
    EXPECT_FALSE(fake.shown[0].edit);
    EXPECT_EQ(fake.shown[1].path, temp.path());
    EXPECT_TRUE(fake.shown[1].edit);

    fake.answer = false;
    Answered failed;
    ShowInExplorer(file, false, failed.answer());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.why, FakeDesktopServices::kNoProgram);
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
        // AssociatedCommand edits its argument by dropping stars and dots, so "fa.s.ta*" becomes
        // "fasta" and "*.*" becomes empty.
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
    // Once both scopes have ended, current() no longer returns the outer fake either.
    EXPECT_NE(&DesktopServices::current(), &outer);
}

/*
 * Unit tests for SequenceSet: loading FASTA files byte for byte, failed loads and reloads, inputs
 * too large for one buffer, residues shared between copies, progress callbacks, FASTA and PAML
 * writers, and record lookup and editing, plus FindInTextArray. Each test writes its input into a
 * TempFolder, loads it or adds records, and compares the result as Expected pairs built by
 * contents. Record indexes start at 1, so index 0 or one past Count gives an empty result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include "model/sequences/SequenceSet.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

namespace {

// One record's name and residues as plain strings, so whole vectors of records can be compared
// with EXPECT_EQ through the operator== and printer below.
struct Expected {
    std::string name;
    std::string residues;
};

std::vector<Expected> contents(const SequenceSet& set) {
    std::vector<Expected> out;
    for (const auto& record : set.Records()) out.push_back({record.name.Text(), record.sequence.Text()});
    return out;
}

bool operator==(const Expected& a, const Expected& b) { return a.name == b.name && a.residues == b.residues; }

// PrintToString quotes and escapes each string, so a CR or NUL in a failing name shows up in the
// message.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << "{" << testing::PrintToString(e.name) << ", " << testing::PrintToString(e.residues) << "}";
}

}  // namespace

// The reading rule on files written byte for byte.
TEST(SequenceSetLoad, ReadingRule) {
    // what labels each failure; bytes is the exact file content. The NUL case uses the s literal
    // so the bytes after the NUL stay in the string.
    struct Case { const char* what; std::string bytes; std::vector<Expected> records; };
    // Traced from the cases: blanks before '>' and after the name are trimmed, but a blank right
    // after '>' stays. Residue lines lose blanks, keeping tabs, so "ACG T", " acgt " and "A\tC"
    // join to "ACGTacgtA\tC". A lone CR ends no line.
    const Case cases[] = {
        {"trimmed header", "  >seq1 desc  \nACGT\n", {{"seq1 desc", "ACGT"}}},
        {"blank after mark stays", "> seq1\nA\n", {{" seq1", "A"}}},
        {"preamble dropped", "title line\n\n>a\nAC\n>b\n", {{"a", "AC"}, {"b", ""}}},
        {"lines joined and cleaned", ">a\nACG T\n acgt \nA\tC\n", {{"a", "ACGTacgtA\tC"}}},
        {"CR LF", ">a x\r\nAC\r\nGT\r\n>b\r\nTT", {{"a x", "ACGT"}, {"b", "TT"}}},
        {"CR alone is no line end", ">a\rAC\rGT\r", {{"a\rAC\rGT", ""}}},
        {"header alone", ">", {{"", ""}}},
        {"repeated and empty names", ">x\nA\n>x\nC\n>\nG\n", {{"x", "A"}, {"x", "C"}, {"", "G"}}},
        {"full-width blanks", "\xE3\x80\x80>a\xE3\x80\x80\nA\xE3\x80\x80" "C\n", {{"a", "AC"}}},
        {"NUL ends the reading", ">a\nAC\n>b\nGG\0\n>c\nTT\n"s, {{"a", "AC"}, {"b", "GG"}}},
        {"0x1A ends the reading", ">a\nAC\x1A\n>b\nGG\n", {{"a", "AC"}}},
        {"byte-order mark skipped", "\xEF\xBB\xBF>a\nAC\n", {{"a", "AC"}}},
        {"empty file", "", {}},
        {"no header", "ACGT\nACGT\n", {}},
        {"indented residues are no header", ">a\n A>C\n", {{"a", "A>C"}}},
    };
    // Every case rewrites the same in.fasta, so path is the same on each pass. Loading succeeds
    // and sets SourcePath even when no record results.
    TempFolder temp;
    for (const auto& c : cases) {
        const std::string path = temp.write("in.fasta", c.bytes);
        SequenceSet set;
        EXPECT_TRUE(set.LoadFasta(path)) << c.what;
        EXPECT_EQ(contents(set), c.records) << c.what;
        EXPECT_EQ(set.SourcePath(), path);
    }
}

TEST(SequenceSetLoad, MissingFileKeepsOldSourcePathAndEmptiesSet) {
    TempFolder temp;
    const std::string first = temp.write("a.fasta", ">a\nAC\n>b\nGT\n");
    SequenceSet set;
    ASSERT_TRUE(set.LoadFasta(first));
    EXPECT_EQ(set.Count(), 2);
    // A failed load empties the set but leaves SourcePath at the last file that loaded.
    EXPECT_FALSE(set.LoadFasta(temp.file("missing.fasta")));
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.SourcePath(), first);
    EXPECT_FALSE(set.LoadFasta(temp.path()));  // a folder is no file
    EXPECT_EQ(set.SourcePath(), first);

    // Loading again replaces every record.
    const std::string second = temp.write("b.fasta", ">c\nTT\n");
    // Loading first before second shows that the second load replaces the records rather than
    // appending to them.
    ASSERT_TRUE(set.LoadFasta(first));
    ASSERT_TRUE(set.LoadFasta(second));
    EXPECT_EQ(contents(set), (std::vector<Expected>{{"c", "TT"}}));
}

TEST(SequenceSetLoad, ReadOnlyFileIsRead) {
    TempFolder temp;
    const std::string path = temp.write("ro.fasta", ">a\nAC\n");
    ::chmod(path.c_str(), 0444);
    SequenceSet set;
    EXPECT_TRUE(set.LoadFasta(path));
    EXPECT_EQ(set.Count(), 1);
}

// Lines and records that cross the reader's internal buffer boundaries come out whole.
TEST(SequenceSetLoad, LargeRecordsAndLongLines) {
    TempFolder temp;
    std::string bytes;
    std::vector<Expected> expected;
    // Appends before, a header line, then the residues cut into lines of width characters, each
    // followed by lineEnd. For example, 5000 residues at width 60 give 83 full lines and one of
    // 20. Empty residues add no line at all, which leaves "tail" with only its header.
    auto add = [&](std::string_view before, std::string_view name, const std::string& residues,
                   std::string_view lineEnd, size_t width) {
        bytes.append(before).append(">").append(name).append(lineEnd);
        for (size_t at = 0; at < residues.size(); at += width) bytes.append(residues, at, width).append(lineEnd);
    };
    const std::string longName(100000, 'h');  // longer than any line start the reader carries
    std::string unwrapped;
    // (i * 7) % 4 runs 0, 3, 2, 1, so the single line repeats ATGC for ten million residues.
    for (int i = 0; i < 10000000; ++i) unwrapped += "ACGT"[(i * 7) % 4];
    add("", longName, unwrapped, "\n", unwrapped.size());
    expected.push_back({longName, unwrapped});
    // Records 0 to 1999 grow from 5000 to 6999 residues, with CR LF ends and 60 per line.
    for (int r = 0; r < 2000; ++r) {
        std::string residues;
        for (int i = 0; i < 5000 + r; ++i) residues += "acgtn"[(i + r) % 5];
        std::string name = "r";
        name += std::to_string(r);
        add("", name, residues, "\r\n", 60);
        expected.push_back({name, residues});
    }
    add(std::string(200000, ' '), "tail", "", "\n", 60);  // a long run of blanks before a header
    expected.push_back({"tail", ""});
    const std::string path = temp.write("big.fasta", bytes);
    SequenceSet set;
    ASSERT_TRUE(set.LoadFasta(path));
    ASSERT_EQ(set.Count(), static_cast<int>(expected.size()));
    // EXPECT_TRUE prints only the expression on failure, not the multi-megabyte vectors.
    EXPECT_TRUE(contents(set) == expected);
}

// Loaded residues live in blocks the set's records share with their copies: a copy outlives the set
// and a reload, and a change to one record reaches no other copy.
TEST(SequenceSetLoad, LoadedResiduesOutliveTheSetAndChangeApart) {
    TempFolder temp;
    // An optional lets reset() destroy the set while kept and copy are still in use.
    std::optional<SequenceSet> set(std::in_place);
    ASSERT_TRUE(set->LoadFasta(temp.write("a.fasta", ">one\nAC\nGT\n>two\nGGG\n>three\n\n")));
    const Sequence kept = set->GetRecord(2);
    SequenceSet copy = *set;
    // Position 1, length 1 replaces the leading 'A' with "tt", so "ACGT" becomes "ttCGT" in the
    // set only.
    ASSERT_TRUE(set->Records()[0].sequence.ReplaceAt(1, 1, "tt"));
    EXPECT_EQ(set->Residues(1), "ttCGT");
    EXPECT_EQ(copy.Residues(1), "ACGT");
    ASSERT_TRUE(set->LoadFasta(temp.write("b.fasta", ">x\nCCCC\n")));
    set.reset();
    EXPECT_EQ(kept.Residues(), "GGG");
    EXPECT_EQ(contents(copy), (std::vector<Expected>{{"one", "ACGT"}, {"two", "GGG"}, {"three", ""}}));
    // Moving a record's sequence out and emptying it with TakeResidues still leaves kept at "GGG".
    Sequence moved = std::move(copy.Records()[1].sequence);
    EXPECT_EQ(moved.Residues(), "GGG");
    EXPECT_EQ(moved.TakeResidues(), "GGG");
    EXPECT_EQ(moved.Residues(), "");
    EXPECT_EQ(kept.Residues(), "GGG");
}

TEST(SequenceSetLoad, ProgressTexts) {
    TempFolder temp;
    const std::string path = temp.write("p.fasta", ">s1 first\nA\n>s2\nC\n");
    std::vector<std::string> texts;
    SequenceSet set;
    ASSERT_TRUE(set.LoadFasta(path, [&](const std::string& text) { texts.push_back(text); }));
    // One "reading" text per record, using the name up to its first blank ("s1 first" gives "s1"),
    // then a closing text.
    EXPECT_EQ(texts, (std::vector<std::string>{"reading s1", "reading s2", "read fasta file finished"}));
}

TEST(SequenceSetSave, FastaAndPamlLayouts) {
    TempFolder temp;
    const std::string wrapped = temp.write("w.fasta", ">a b\nACGT\nAC\n>c\nAC-\nGT\n");
    SequenceSet set;
    ASSERT_TRUE(set.LoadFasta(wrapped));

    // Output uses CR LF and puts each record's joined residue lines on one line.
    ASSERT_TRUE(set.SaveFasta(temp.file("out.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("out.fasta")), ">a b\r\nACGTAC\r\n>c\r\nAC-GT\r\n");
    // With 1, only the first blank-separated part of each name is written, so "a b" becomes "a".
    ASSERT_TRUE(set.SaveFasta(temp.file("part1.fasta"), 1));
    EXPECT_EQ(ReadBytes(temp.file("part1.fasta")), ">a\r\nACGTAC\r\n>c\r\nAC-GT\r\n");
    EXPECT_EQ(set.ToFastaText(), ">a b\r\nACGTAC\r\n>c\r\nAC-GT\r\n");
    EXPECT_EQ(set.NamesText(), "a b\r\nc\r\n");

    SequenceSet paml;
    paml.AddRecord("a b", "AC-GT");
    paml.AddRecord("c", "ACCGT");
    ASSERT_TRUE(paml.SavePaml(temp.file("p.phy")));
    // The header line is the record count, a TAB and the residue length (5 here), then name and
    // residue lines alternate.
    EXPECT_EQ(ReadBytes(temp.file("p.phy")), "2\t5\r\na b\r\nAC-GT\r\nc\r\nACCGT\r\n");
    // With 2, "a b" is written as "b", while "c", which has no second part, stays "c".
    ASSERT_TRUE(paml.SavePaml(temp.file("p2.phy"), 2));
    EXPECT_EQ(ReadBytes(temp.file("p2.phy")), "2\t5\r\nb\r\nAC-GT\r\nc\r\nACCGT\r\n");

    // An empty set writes "0\t0" for PAML, and an empty FASTA file.
    const SequenceSet empty;
    ASSERT_TRUE(empty.SavePaml(temp.file("e.phy")));
    EXPECT_EQ(ReadBytes(temp.file("e.phy")), "0\t0\r\n");
    ASSERT_TRUE(empty.SaveFasta(temp.file("e.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("e.fasta")), "");
    EXPECT_EQ(empty.NamesText(), "");

    // Saving and loading again gives the same records.
    SequenceSet again;
    // Reading the CR LF output strips the line ends, so the records match the ones that were
    // saved.
    ASSERT_TRUE(again.LoadFasta(temp.file("out.fasta")));
    EXPECT_EQ(contents(again), contents(set));
}

TEST(SequenceSetSave, WritersReportFailure) {
    TempFolder temp;
    SequenceSet set;
    set.AddRecord("a", "AC");
    // A path under a missing folder fails, and so does a folder given as the file.
    EXPECT_FALSE(set.SaveFasta(temp.file("no/such/folder/x.fasta")));
    EXPECT_FALSE(set.SavePaml(temp.path()));
    // A full device: the write itself fails.
    EXPECT_FALSE(set.SaveFasta("/dev/full"));
    // /dev/full opens but every write fails, so the result must come from the write and not only
    // from the open.
    EXPECT_FALSE(set.SavePaml("/dev/full"));
}

TEST(SequenceSetRecords, LookupByName) {
    SequenceSet set;
    set.AddRecord("seq1 first", "AAA");
    set.AddRecord("seq2", "CCC");
    set.AddRecord("Seq2.b", "GGG");

    // IndexOfName drops a leading '>' from the query in place. With no second argument the whole
    // name must match, so "seq1" misses "seq1 first". With 1 the first blank-separated part
    // matches, case ignored ("SEQ2" finds 2), and with 2 "b" finds "Seq2.b". Out-of-range starts
    // give -1.
    std::string query = ">seq2";
    EXPECT_EQ(set.IndexOfName(query), 2);
    EXPECT_EQ(query, "seq2");
    EXPECT_EQ(set.IndexOfName("seq3"), -1);
    EXPECT_EQ(set.IndexOfName("seq1"), -1);
    EXPECT_EQ(set.IndexOfName("seq1", 1), 1);
    EXPECT_EQ(set.IndexOfName("SEQ2", 1), 2);
    EXPECT_EQ(set.IndexOfName("b", 2), 3);
    EXPECT_EQ(set.IndexOfName("seq2", 9), -1);

    query = ">seq2";
    EXPECT_EQ(set.FindSequenceByName(query), "CCC");
    EXPECT_EQ(query, "seq2");
    EXPECT_EQ(set.FindSequenceByName("nothing"), "");
}

TEST(SequenceSetRecords, GetAddRemoveSet) {
    SequenceSet set;
    // AddRecord cleans the residues in place, removing blanks and line ends, and turns the name "
    // >a " into "a".
    std::string residues = "ac gt\r\n";
    set.AddRecord(" >a ", residues);
    EXPECT_EQ(residues, "acgt");
    set.AddRecord("dup", "C");
    set.AddRecord("dup", "G");

    std::string name = "untouched";
    // The name is written through the pointer only for a valid index; indexes 0 and Count()+1
    // return an empty Sequence and leave it unchanged.
    EXPECT_EQ(set.GetRecord(1, &name).Residues(), "acgt");
    EXPECT_EQ(name, "a");
    name = "untouched";
    EXPECT_EQ(set.GetRecord(0, &name), Sequence());
    EXPECT_EQ(set.GetRecord(set.Count() + 1, &name), Sequence());
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(set.Residues(9), "");
    EXPECT_EQ(set.Name(0).Text(), "");

    // A copy is independent of the set.
    Sequence copy = set.GetRecord(1);
    copy.SetResidues("TTTT");
    EXPECT_EQ(set.Residues(1), "acgt");
    SequenceSet cloned = set;
    cloned.SetResidues(1, "GG");
    EXPECT_EQ(set.Residues(1), "acgt");

    // Only the first of the two "dup" records goes, after the '>' is dropped from the query.
    EXPECT_TRUE(set.RemoveRecord(">dup"));
    EXPECT_EQ(contents(set), (std::vector<Expected>{{"a", "acgt"}, {"dup", "G"}}));
    EXPECT_FALSE(set.RemoveRecord("none"));

    std::string text = "T T\n";
    // SetResidues cleans the text in place; index 3 (past Count 2) and index 0 return false.
    EXPECT_TRUE(set.SetResidues(2, text));
    EXPECT_EQ(text, "TT");
    EXPECT_EQ(set.Residues(2), "TT");
    EXPECT_FALSE(set.SetResidues(3, text));
    EXPECT_FALSE(set.SetResidues(0, text));
}

TEST(SequenceSetRecords, FindInTextArray) {
    const std::vector<std::string> names = {"x", "SAPIENS"};
    // From the cases: FindInTextArray returns the 1-based index of the first matching element,
    // case ignored. Mode 1 wants equality, mode 2 the text inside the element, and mode 3 the
    // element inside the text. Modes 0 and 4, and an empty element list, give -1.
    struct Case { std::vector<std::string> elements; std::string text; int mode; int index; };
    const Case cases[] = {
        {names, "Homo_sapiens_1", 3, 2},
        {names, "sapiens", 1, 2},
        {names, "pie", 2, 2},
        {names, "Homo", 3, -1},
        {names, "x", 4, -1},
        {names, "x", 0, -1},
        {{"", "x"}, "abc", 3, 1},   // an empty element is in any non-empty text
        {{"", "x"}, "", 3, -1},     // but not in an empty one
        {{"", "abc"}, "", 2, 2},
        {{}, "abc", 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindInTextArray(c.elements, c.text, c.mode), c.index) << c.text << " mode " << c.mode;
}

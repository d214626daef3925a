#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/basics/CancelToken.h"
#include "model/sequences/SequenceSetTransform.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

SequenceSet MakeSet(const Records& records) {
    SequenceSet set;
    for (const auto& [name, residues] : records) set.AddRecord(name, residues);
    return set;
}

// A set loaded from a file, so that it has a source path.
SequenceSet LoadedSet(const TempFolder& temp, const std::string& fileName, const std::string& fasta) {
    SequenceSet set;
    EXPECT_TRUE(set.LoadFasta(temp.write(fileName, fasta)));
    return set;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

TEST(SetRenaming, SeriallyWithTrimmedPrefix) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"gene one", "ACGT"}, {"gene two", "TT"}});
    std::string prefix = "  Hs ";
    EXPECT_TRUE(RenameSerially(set, prefix, temp.file("a.fmt.fasta"), temp.file("a.fmt.map")));
    EXPECT_EQ(prefix, "Hs");
    EXPECT_EQ(ReadBytes(temp.file("a.fmt.fasta")), ">Hs_1\r\nACGT\r\n>Hs_2\r\nTT\r\n");
    EXPECT_EQ(ReadBytes(temp.file("a.fmt.map")), "Hs_1\tgene one\r\nHs_2\tgene two\r\n");
    // The set itself keeps its names.
    EXPECT_EQ(set.Name(1).Text(), "gene one");
    EXPECT_FALSE(RenameSerially(set, prefix, temp.file("missing/x.fasta"), temp.file("x.map")));
}

// The renamed file and its name table belong together: a failure of either leaves both as they were.
TEST(SetRenaming, SeriallyChangesBothFilesOrNeither) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"gene one", std::string(200, 'A')}, {"gene two", std::string(200, 'C')}});
    const std::string fasta = temp.write("a.fasta", ">old_1\r\nAC\r\n");
    const std::string table = temp.write("a.map", "old_1\tgene\r\n");
    std::string prefix = "Hs";
    {
        // A full disk: the FASTA file (over 400 bytes) cannot be written whole, the table (30) can.
        const FileSizeLimit fullDisk(100);
        EXPECT_FALSE(RenameSerially(set, prefix, fasta, table));
    }
    EXPECT_EQ(ReadBytes(fasta), ">old_1\r\nAC\r\n");
    EXPECT_EQ(ReadBytes(table), "old_1\tgene\r\n");

    // The FASTA file is put in place, then the table cannot be: the FASTA file gets its old content
    // back.
    const std::string blocked = temp.file("b.map");
    std::filesystem::create_directory(blocked);
    TempFolder::WriteFile(blocked + "/inside", "x");
    const std::string fastaB = temp.write("b.fasta", ">old_1\r\nAC\r\n");
    EXPECT_FALSE(RenameSerially(set, prefix, fastaB, blocked));
    EXPECT_EQ(ReadBytes(fastaB), ">old_1\r\nAC\r\n");
    EXPECT_FALSE(RenameSerially(set, prefix, temp.file("c.fasta"), blocked));
    EXPECT_FALSE(Exists(temp.file("c.fasta")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 4);  // nothing left over
}

TEST(SetRenaming, FromTable) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"a", "AC"}, {"b", "GG"}, {"c", "TT"}, {"d", "CC"}});
    // A repeated key keeps its first value; a line without TAB is skipped; a CR inside a new name
    // must not start a new line in the output; everything after a NUL is not read.
    static constexpr char kTable[] = "a\tfirst\r\na\tsecond\nb\r\nc\tthird\tx\nd\tne\rw\n\0e\tnever\n";
    const std::string table = temp.write("t.map", std::string(kTable, sizeof kTable - 1));
    EXPECT_TRUE(RenameFromTable(set, table, temp.file("out.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("out.fasta")), ">first\r\nAC\r\n>b\r\nGG\r\n>third\r\nTT\r\n>ne w\r\nCC\r\n");

    EXPECT_FALSE(RenameFromTable(set, temp.file("missing.map"), temp.file("none.fasta")));
    EXPECT_FALSE(Exists(temp.file("none.fasta")));
}

TEST(SetTranslation, ByCodeAndNamePart) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"s1 desc", "ATGTGA"}, {"s2", "ATGAN"}});
    EXPECT_TRUE(SaveTranslation(set, temp.file("aa.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("aa.fasta")), ">s1 desc\r\nM*\r\n>s2\r\nM\r\n");
    EXPECT_TRUE(SaveTranslation(set, temp.file("mt.fasta"), 1, 1));
    EXPECT_EQ(ReadBytes(temp.file("mt.fasta")), ">s1\r\nMW\r\n>s2\r\nM\r\n");
    EXPECT_FALSE(SaveTranslation(set, temp.file("missing/aa.fasta")));

    std::string text = "ATG TAA\r\n";
    EXPECT_EQ(TranslateText(text), "M*");
    EXPECT_EQ(text, "ATGTAA");
}

// The protein check counts letters (A to Z, either case) and, among them, the nucleotide codes
// ACGTUN; everything else is passed over. It may stop as soon as the rest of a record cannot change
// its answer, so the long cases put the deciding letters past where such a stop could go wrong.
TEST(SetTranslation, MostlyNotNucleotidesCountsLettersOnly) {
    const auto repeated = [](std::size_t count, char letter) { return std::string(count, letter); };
    struct Case {
        const char* what;
        std::string residues;
        bool protein;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"bases of either case", "ACGTUNacgtun", false},
        {"protein letters", "MKFLEWivpq", true},
        {"a tie is not mostly protein", "AM", false},
        {"gaps, stops, digits and marks are no letters", "M-*.?123 \r\n", true},
        {"bytes next to the letters are no letters", "A@[`{\x7F", false},
        {"bytes above ASCII are no letters", "\xC1\xE1\xC3\xE7M", true},
        {"bases first, protein decides at the end", repeated(6000, 'A') + repeated(6001, 'M'), true},
        {"protein first, bases decide at the end", repeated(6001, 'M') + repeated(6002, 'g'), false},
        {"a tie over many blocks", repeated(50000, 'c') + repeated(50000, 'E'), false},
        {"one letter past the tie", repeated(49999, 'C') + repeated(50001, 'e'), true},
        {"the last letter makes a tie", repeated(4096, 'A') + repeated(4095, 'M') + "M-", false},
        {"the last letter breaks a tie", repeated(4096, 'M') + repeated(4096, 'A') + "-M", true},
        {"long non-letters around protein", repeated(20000, '-') + "MK" + repeated(20000, '-') + "A", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MostlyNotNucleotides(c.residues), c.protein) << c.what;
}

TEST(SetOrfs, KindsLayoutAndProgress) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"s x", "ATGAAATAG"}, {"t", "AT"}});
    std::vector<std::string> progress;
    const auto record = [&](const std::string& text) { progress.push_back(text); };
    std::string reference = "MK";

    ASSERT_TRUE(SaveOrfs(set, temp.file("k1.fasta"), 0, 3, reference, 1, record));
    EXPECT_EQ(ReadBytes(temp.file("k1.fasta")), ">s x longest lenth=9 -\r\nctatttcat\r\n\r\n");
    EXPECT_EQ(progress, (std::vector<std::string>{"1/2", "2/2"}));

    ASSERT_TRUE(SaveOrfs(set, temp.file("k2.fasta"), 0, 6, reference, 2));
    EXPECT_EQ(ReadBytes(temp.file("k2.fasta")), Sequence("ATGAAATAG").FindOrfs("s", 0, 6));

    ASSERT_TRUE(SaveOrfs(set, temp.file("k3.fasta"), 0, 6, reference, 3));
    EXPECT_EQ(ReadBytes(temp.file("k3.fasta")), ">s x similarest simscore=20 +\r\nATGAAA\r\n\r\n");

    progress.clear();
    ASSERT_TRUE(SaveOrfs(set, temp.file("k4.fasta"), 0, 6, reference, 4, record));
    EXPECT_EQ(ReadBytes(temp.file("k4.fasta")), "");
    EXPECT_TRUE(progress.empty());

    CancelToken cancel;
    cancel.cancel();
    EXPECT_FALSE(SaveOrfs(set, temp.file("k5.fasta"), 0, 6, reference, 2, {}, &cancel));
    EXPECT_FALSE(std::filesystem::exists(temp.file("k5.fasta")));  // a cancelled file is not left behind
}

TEST(SetCodonPositions, LettersOfWholeCodons) {
    const SequenceSet set = MakeSet({{"a x", "ATGCC-AT"}, {"b", "ac"}});
    std::vector<std::string> progress;
    EXPECT_EQ(ThirdCodonPositions(set, [&](const std::string& text) { progress.push_back(text); }),
              ">a x\r\nG-\r\n>b\r\n\r\n");
    EXPECT_EQ(progress, (std::vector<std::string>{"a    1/2", "b    2/2"}));
    EXPECT_EQ(SecondCodonPositions(set), ">a x\r\nTC\r\n>b\r\n\r\n");
    EXPECT_EQ(FirstCodonPositions(set), ">a x\r\nAC\r\n>b\r\n\r\n");
}

TEST(SetColumns, RangeStopsAtEachRecordsEnd) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"long", "ABCDEFGHIJKLMNOPQRST"}, {"short", "ABC"}});
    EXPECT_EQ(ColumnRangeFasta(set, 5, 100), ">long\r\nEFGHIJKLMNOPQRST\r\n>short\r\n\r\n");
    EXPECT_EQ(ColumnRangeFasta(set, 2, 2), ">long\r\nBC\r\n>short\r\nBC\r\n");
    EXPECT_TRUE(SaveColumnRangeFasta(set, 2, 2, temp.file("cols.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("cols.fasta")), ">long\r\nBC\r\n>short\r\nBC\r\n");
}

TEST(SetSorting, ByNameAndLengthKeepEveryRecord) {
    TempFolder temp;
    const SequenceSet set =
        LoadedSet(temp, "in.fas", ">beta\nAC\n>Alpha\nACGT\n>alpha2\nA-C\n>beta\nGGGGG\n>Beta\nT\n");
    ASSERT_EQ(SortToFile(set, 1), "");
    // Repeated names are all written, each with its own residues; equal names keep their order.
    EXPECT_EQ(ReadBytes(temp.file("in.sort.1.fasta")),
              ">Alpha\r\nACGT\r\n>alpha2\r\nA-C\r\n>beta\r\nAC\r\n>beta\r\nGGGGG\r\n>Beta\r\nT\r\n");

    const SequenceSet lengths = LoadedSet(temp, "len.fasta", ">b\nACG-T\n>a\nACGT\n>c\nAC\n>d\nAC\n");
    ASSERT_EQ(SortToFile(lengths, 2), "");
    EXPECT_EQ(ReadBytes(temp.file("len.sort.2.1.fasta")), ">a\r\nACGT\r\n>b\r\nACG-T\r\n>c\r\nAC\r\n>d\r\nAC\r\n");
    ASSERT_EQ(SortToFile(lengths, 3), "");
    EXPECT_EQ(ReadBytes(temp.file("len.sort.2.2.fasta")), ">c\r\nAC\r\n>d\r\nAC\r\n>a\r\nACGT\r\n>b\r\nACG-T\r\n");
}

TEST(SetSorting, ByIdList) {
    TempFolder temp;
    const SequenceSet set = LoadedSet(temp, "ids.fasta", ">seq1\nAAA\n>seq2 desc\nCCC\n>Seq3\nGGG\n>seq10\nTTT\n");
    struct Case {
        const char* what;
        std::string list;
        std::string written;
    };
    const Case cases[] = {
        {"renamed, blank line, case ignored", "seq2 desc=>gene2\r\n\r\nSEQ1\r\n", ">gene2\r\nCCC\r\n>SEQ1\r\nAAA\r\n"},
        {"LF line ends, blank-only line, '>' kept", ">seq1\n   \nseq3\n", ">seq1\r\nAAA\r\n>seq3\r\nGGG\r\n"},
        // An ID matches a whole name or the text before its first blank; seq1 never selects seq10.
        {"identifier before the blank", "seq2\nseq10\n", ">seq2\r\nCCC\r\n>seq10\r\nTTT\r\n"},
        // A list that finds no record writes no file at all.
        {"unknown IDs write nothing", "seq4\nseq\n", ""},
        {"more than one arrow: the first piece is the ID", "seq1=>a=>b\n", ">seq1\r\nAAA\r\n"},
        {"blank new name keeps the ID", "seq1=>  \n", ">seq1\r\nAAA\r\n"},
        // A '>' inside a new name must not leave a header line without its leading '>'.
        {"'>' inside the new name", "seq1=>gene>1\n", ">gene>1\r\nAAA\r\n"},
        {"new name with its own '>'", "seq1=> >gene1\n", ">gene1\r\nAAA\r\n"},
        {"given but empty list", "", ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(temp.file("ids.sort.3.fasta"));
        ASSERT_EQ(SortToFile(set, 4, c.list), c.written.empty() ? kNoListedRecord : "") << c.what;
        EXPECT_EQ(std::filesystem::exists(temp.file("ids.sort.3.fasta")), !c.written.empty()) << c.what;
        EXPECT_EQ(ReadBytes(temp.file("ids.sort.3.fasta")), c.written) << c.what;
    }
}

TEST(SetSorting, Errors) {
    TempFolder temp;
    const SequenceSet set = LoadedSet(temp, "e.fasta", ">a\nAC\n");
    EXPECT_EQ(SortToFile(set, 4), "Error! No user provided ID list!");
    EXPECT_EQ(SortToFile(set, 0), "Error! Not right sort method!");
    EXPECT_EQ(SortToFile(set, 5, "a"), "Error! Not right sort method!");
    EXPECT_FALSE(Exists(temp.file("e.sort.3.fasta")));
    EXPECT_EQ(SortToFile(MakeSet({{"a", "AC"}}), 1), "Error! No source file!");
    std::filesystem::create_directory(temp.file("e.sort.1.fasta"));  // a folder where the file should go
    EXPECT_EQ(SortToFile(set, 1), "Error! Can not write file " + temp.file("e.sort.1.fasta") + ": not a regular file");
}

TEST(SetLookup, IdsMatchIgnoringCase) {
    const SequenceSet set = MakeSet({{"gene1", "AAA"}, {"GENE1", "CCC"}, {"gene1", "GGG"}, {"x y", "TTT"}});
    const NameMap map(set);
    std::string id = "  Gene1 ";
    // Among names equal but for case the one added last wins; a repeated name keeps its first residues.
    EXPECT_EQ(LookupId(map, id), ">Gene1\r\nCCC\r\n");
    EXPECT_EQ(id, "Gene1");
    std::string renamed = " gene one ";
    id = ">x";
    EXPECT_EQ(LookupId(map, id, &renamed), ">gene one\r\nTTT\r\n");
    EXPECT_EQ(renamed, "gene one");
    id = "y";
    EXPECT_EQ(LookupId(map, id), "");
}

TEST(SetSelection, ByKeywordAndReverseComplement) {
    TempFolder temp;
    const SequenceSet set = MakeSet({{"Homo sapiens 1", "ACGT"}, {"", "GG"}, {"mus HOMOLOG", "aacN"}});
    EXPECT_TRUE(SaveByKeyword(set, "homo", temp.file("k.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("k.fasta")), ">Homo sapiens 1\r\nACGT\r\n>mus HOMOLOG\r\naacN\r\n");
    EXPECT_TRUE(SaveByKeyword(set, "", temp.file("all.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("all.fasta")), ">Homo sapiens 1\r\nACGT\r\n>mus HOMOLOG\r\naacN\r\n");
    EXPECT_FALSE(SaveByKeyword(set, "x", temp.file("missing/k.fasta")));

    EXPECT_EQ(ReverseComplementFasta(set, 1), ">Homo\r\nACGT\r\n>\r\nCC\r\n>mus\r\nNGTT\r\n");
}

TEST(SetCutting, ToTheReferenceSpan) {
    TempFolder temp;
    SequenceSet set = MakeSet({{"ref", "--ACGT-A--"}, {"a", "TTACGTTAGG"}, {"short", "TTAC"}});
    ColumnSpan span;
    ASSERT_TRUE(CutToReference(set, "ref", temp.file("cut.fasta"), true, true, &span));
    EXPECT_EQ(span.first, 3);
    EXPECT_EQ(span.last, 8);
    EXPECT_EQ(ReadBytes(temp.file("cut.fasta")), ">ref\r\nACGT-A\r\n>a\r\nACGTTA\r\n>short\r\nAC\r\n");

    ASSERT_TRUE(CutToReference(set, "ref", temp.file("noref.fasta"), false));
    EXPECT_EQ(ReadBytes(temp.file("noref.fasta")), ">a\r\nACGTTA\r\n>short\r\nAC\r\n");
    EXPECT_EQ(set.Count(), 2);

    SequenceSet missing = MakeSet({{"a", "AC"}});
    EXPECT_FALSE(CutToReference(missing, "ref", temp.file("none.fasta")));
    EXPECT_FALSE(CutToReference(missing, "a ", temp.file("none.fasta")));  // names match exactly
    SequenceSet gapsOnly = MakeSet({{"ref", "----"}, {"a", "ACGT"}});
    EXPECT_FALSE(CutToReference(gapsOnly, "ref", temp.file("none.fasta"), false));
    EXPECT_EQ(gapsOnly.Count(), 2);
    EXPECT_FALSE(Exists(temp.file("none.fasta")));
}

// All-gap columns are found by position: '#' and '*' already in the residues stay, and a record
// that ends early counts as gaps there.
TEST(SetCutting, RemovesAllGapColumnsByPosition) {
    TempFolder temp;
    SequenceSet set = MakeSet({{"ref", "-AC-G#T-"}, {"a", "-A--*-T-G"}, {"b", "-a-"}});
    ASSERT_TRUE(CutToReference(set, "ref", temp.file("cut.fasta"), true, false));
    // Span 2..7; columns 4 ('-', '-', none) is all gaps and goes.
    EXPECT_EQ(ReadBytes(temp.file("cut.fasta")), ">ref\r\nACG#T\r\n>a\r\nA-*-T\r\n>b\r\na-\r\n");
    EXPECT_EQ(set.Residues(1), "-AC-G#T-");  // the set is not changed
    // The same cut without a file.
    EXPECT_EQ(CutTextsToReference(set, "ref"), (std::vector<std::string>{"ACG#T", "A-*-T", "a-"}));
    EXPECT_EQ(CutTextsToReference(set, "none"), std::nullopt);

    ASSERT_TRUE(RemoveAllGapColumns(set, temp.file("nogaps.fasta")));
    EXPECT_EQ(set.Residues(1), "ACG#T");
    EXPECT_EQ(set.Residues(2), "A-*-TG");
    EXPECT_EQ(set.Residues(3), "a-");
    EXPECT_EQ(ReadBytes(temp.file("nogaps.fasta")), ">ref\r\nACG#T\r\n>a\r\nA-*-TG\r\n>b\r\na-\r\n");

    SequenceSet empty;
    EXPECT_TRUE(RemoveAllGapColumns(empty));
    EXPECT_TRUE(RemoveAllGapColumns(empty, temp.file("empty.fasta")));
    EXPECT_EQ(ReadBytes(temp.file("empty.fasta")), "");
}

TEST(SetHeaders, LineBreaksInNamesBecomeBlanks) {
    EXPECT_EQ(HeaderLine("a\r\nb"), ">a  b");
    EXPECT_EQ(HeaderLine(">x"), ">>x");
    TempFolder temp;
    const SequenceSet set = MakeSet({{"old", "AC"}});
    std::string prefix = "sp\nx";
    ASSERT_TRUE(RenameSerially(set, prefix, temp.file("r.fasta"), temp.file("r.map")));
    EXPECT_EQ(ReadBytes(temp.file("r.fasta")), ">sp x_1\r\nAC\r\n");
    EXPECT_EQ(ReadBytes(temp.file("r.map")), "sp x_1\told\r\n");
}

// Sorting from the file, without holding it, writes what sorting the loaded set writes, for files
// that test the reading rule where a record's text is read again on its own: a byte-order mark, CR
// LF and LF CR line ends, blanks before '>', '>' starting a residue line, text before the first
// header, empty and repeated records, a NUL ending the text, no final line end, and records across
// the reader's 8 MB reads.
TEST(SetSorting, FromTheFileWritesWhatTheLoadedSetWrites) {
    using namespace std::string_literals;
    std::string large;
    for (int r = 0; r < 3000; ++r) {
        large += ">gene" + std::to_string((r * 7919) % 3001) + " sample " + std::to_string(r % 5) + "\n";
        for (int line = 0; line < 1 + (r * 13) % 60; ++line)
            large += std::string(60 + r % 7, "ACGT-"[(r + line) % 5]) + "\n";
    }
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"plain", ">b long\nAAAAA\n>a\nCC\n>C\nGGGG\n"},
        {"byte-order mark, CR LF", "\xEF\xBB\xBF>zeta\r\nAC GT\r\n>Alpha\r\nT-T\r\n>beta\r\n>alpha\r\nGG\r\n"},
        {"LF CR, blanks before headers", ">x\n\rACG\n\r  >w two\n\rTT\n\r"},
        {"'>' starting residues, text before", "junk line\nmore\n>n2\n>>>AC\nG>T\n>n1\nA\n"},
        {"repeated names keep their order", ">same\nA\n>same\nCCC\n>Same\nGG\n>same\n"},
        {"NUL ends the text", ">b\nAAA\n>a\nCC\0>hidden\nTTT\n"s},
        {"no final line end", ">b\nAAA\n>a\nCC"},
        {"empty file", ""},
        {"large", large},
    };
    // Method 4's list: whole names and names before their first blank, case ignored, a repeated name
    // (its first record) and names equal but for case (the last one), renames, '>' before an ID and in
    // a new name, IDs asked twice or found nowhere, a blank line and a line of two arrows.
    const std::string list =
        "zeta\r\nALPHA=>first\r\n>w\r\nb\r\nsame\r\nSame=>other\r\nn1\r\nn2=>>renamed\r\n"
        "hidden\r\ngene17\r\ngene1 sample 4\r\nGENE100=>g100\r\nmissing\r\nzeta\r\n  \r\nx=>a=>b\r\n";
    for (const Case& c : cases) {
        for (const int method : {1, 2, 3, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", method " + std::to_string(method));
            TempFolder temp;
            const std::string input = temp.write("in.fas", c.text);
            SequenceSet set;
            ASSERT_TRUE(set.LoadFasta(input));
            const std::string sorted = SortToFile(set, method, list);
            ASSERT_TRUE(sorted.empty() || (method == 4 && sorted == kNoListedRecord)) << sorted;
            const std::string output = temp.file(method == 1   ? "in.sort.1.fasta"
                                                 : method == 2 ? "in.sort.2.1.fasta"
                                                 : method == 3 ? "in.sort.2.2.fasta"
                                                               : "in.sort.3.fasta");
            const bool written = Exists(output);
            const std::string expected = ReadBytes(output);
            std::filesystem::remove(output);
            // A file without records gives no file at all, and no complaint about the list.
            EXPECT_EQ(SortFastaFile(input, method, nullptr, nullptr, list), set.Count() == 0 ? "" : sorted);
            EXPECT_EQ(Exists(output), written && set.Count() > 0);
            EXPECT_EQ(ReadBytes(output), expected);
        }
    }
    if (large.size() < (8u << 20)) {
        // Bigger than one read: repeat the large case until it is.
        std::string big;
        while (big.size() < (9u << 20)) big += large;
        TempFolder temp;
        const std::string input = temp.write("big.fas", big);
        SequenceSet set;
        ASSERT_TRUE(set.LoadFasta(input));
        for (const auto& [method, name] : {std::pair{2, "big.sort.2.1.fasta"}, std::pair{4, "big.sort.3.fasta"}}) {
            ASSERT_EQ(SortToFile(set, method, list), "");
            const std::string expected = ReadBytes(temp.file(name));
            std::filesystem::remove(temp.file(name));
            EXPECT_EQ(SortFastaFile(input, method, nullptr, nullptr, list), std::optional<std::string>(""));
            EXPECT_TRUE(ReadBytes(temp.file(name)) == expected) << name;
        }
    }
}

TEST(SetSorting, FromTheFileFailsWithoutWritingWhenItCannotRead) {
    TempFolder temp;
    std::filesystem::create_directory(temp.file("folder.fas"));
    EXPECT_EQ(SortFastaFile(temp.file("missing.fas"), 1), std::nullopt);
    EXPECT_EQ(SortFastaFile(temp.file("folder.fas"), 1), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(temp.file("missing.sort.1.fasta")));
    EXPECT_EQ(SortFastaFile(temp.write("in.fas", ">a\nA\n"), 5), "Error! Not right sort method!");
    EXPECT_EQ(SortFastaFile(temp.file("in.fas"), 4), "Error! No user provided ID list!");
    EXPECT_EQ(SortFastaFile(temp.file("missing.fas"), 4, nullptr, nullptr, "a"), std::nullopt);
    // A cancel gives no answer and writes nothing, an older output stays.
    CancelToken cancel;
    cancel.cancel();
    const std::string older = temp.write("in.sort.3.fasta", ">old\r\nA\r\n");
    for (const int method : {2, 4})
        EXPECT_EQ(SortFastaFile(temp.file("in.fas"), method, nullptr, nullptr, "a", &cancel), std::nullopt) << method;
    EXPECT_FALSE(Exists(temp.file("in.sort.2.1.fasta")));
    EXPECT_EQ(ReadBytes(older), ">old\r\nA\r\n");
    std::filesystem::create_directory(temp.file("in.sort.1.fasta"));  // a folder under the output's name
    EXPECT_EQ(SortFastaFile(temp.file("in.fas"), 1),
              "Error! Can not write file " + temp.file("in.sort.1.fasta") + ": not a regular file");
}

/*
 * Checks the file names, argument lists and program paths that the external aligner runs build.
 * Output names replace the input's last extension with the aligner's name. PRANK gets its own
 * ".best.fas" and ".best.fasta" forms, and format conversions use format-specific names and
 * extensions. Arguments are lists of whole strings, so names with blanks and shell characters pass
 * unchanged as single arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/runs/ExternalAligners.h"
#include "support/ScopedProgramFolder.h"
#include "model/desktop/ProgramFolder.h"

// The names the Align window, the format conversion and the other callers look for afterwards.
TEST(ExternalAligners, OutputNamesCallersRelyOn) {
    // The dot in "g1.part" checks that only the last extension is replaced, and the blank that the
    // folder is kept as is.
    const std::string input = "/d/my data/g1.part.fas";
    EXPECT_EQ(AlignRunOutput(input, Aligner::Muscle), "/d/my data/g1.part.muscle.fasta");
    EXPECT_EQ(AlignRunOutput(input, Aligner::Mafft), "/d/my data/g1.part.mafft.fasta");
    EXPECT_EQ(AlignRunBase(input, Aligner::Prank), "/d/my data/g1.part.prank");
    // PRANK writes ".best.fas" itself; the Align run lists its alignment as ".best.fasta".
    EXPECT_EQ(PrankAlignmentOutput(AlignRunBase(input, Aligner::Prank)), "/d/my data/g1.part.prank.best.fas");
    EXPECT_EQ(AlignRunOutput(input, Aligner::Prank), "/d/my data/g1.part.prank.best.fasta");
    // Any of these makes the Align run say "Aligned before!".
    EXPECT_EQ(AlignedBeforeOutputs(input, Aligner::Muscle),
              (std::vector<std::string>{"/d/my data/g1.part.muscle.fasta", "/d/my data/g1.part.muscle.best.fas"}));
    EXPECT_EQ(AlignedBeforeOutputs(input, Aligner::Prank),
              (std::vector<std::string>{"/d/my data/g1.part.prank.fasta", "/d/my data/g1.part.prank.best.fas",
                                        "/d/my data/g1.part.prank.best.fasta"}));
    EXPECT_EQ(PrankConvertOutput(input, PrankFormat::PhylipInterleaved), "/d/my data/g1.part.phylipi.phy");
    EXPECT_EQ(PrankConvertOutput(input, PrankFormat::PhylipSequential), "/d/my data/g1.part.phylips.phy");
    EXPECT_EQ(PrankConvertOutput(input, PrankFormat::Paml), "/d/my data/g1.part.paml.phy");
    EXPECT_EQ(PrankConvertOutput(input, PrankFormat::Nexus), "/d/my data/g1.part.nexus.nex");
}

TEST(ExternalAligners, FileNamesStayWholeArguments) {
    // Blanks, quotes, $, ;, backticks and & would mean something to a shell; the expected lists
    // hold them unchanged.
    const std::string in = "/a b/it's $x;`y`.fas", out = "/a b/o & p";
    // Extra MUSCLE options come last, after the -in and -out pairs.
    EXPECT_EQ(MuscleArguments(in, out, {"-gapopen", "-1000"}),
              (std::vector<std::string>{"-in", in, "-out", out, "-gapopen", "-1000"}));
    EXPECT_EQ(MafftArguments(in), (std::vector<std::string>{"--auto", in}));
    // PRANK takes its files joined to the option by '=', and codon mode adds -F and -codon.
    EXPECT_EQ(PrankArguments(in, out, PrankMode::Codon),
              (std::vector<std::string>{"-d=" + in, "-o=" + out, "-F", "-codon"}));
    EXPECT_EQ(PrankConvertArguments(in, out, PrankFormat::Nexus),
              (std::vector<std::string>{"-convert", "-d=" + in, "-o=" + out, "-f=nexus"}));
}

TEST(ExternalAligners, ProgramsLieUnderTheProgramFolder) {
    // The program folder set here has a blank in it, and each tool path is that folder joined with
    // the tools subfolder.
    const ScopedProgramFolder program("/opt/my corvidane");
    EXPECT_EQ(AlignerProgram(Aligner::Muscle), "/opt/my corvidane/tools/muscle");
    EXPECT_EQ(AlignerProgram(Aligner::Mafft), "/opt/my corvidane/tools/mafft/mafft");
    EXPECT_EQ(AlignerProgram(Aligner::Prank), "/opt/my corvidane/tools/prank/prank");
}

#pragma once
#include <string>

// The option values of one codeml batch, as the window's units give them: list options as the whole
// number that leads the chosen item, edit boxes as typed.
struct CodemlSettings {
    int seqtype = 1;
    int codonFreq = 2;
    int clock = 0;
    int aaDist = 0;
    int model = 2;
    std::string nsSites = "2";  // the ticked site-model numbers joined by ","
    int icode = 0;
    int mgene = 0;
    int fixKappa = 0;
    std::string kappa = "2";
    int fixAlpha = 1;
    std::string alpha = "0";
    std::string malpha = "0";
    std::string ncatG = "8";
    int getSE = 0;
    int rateAncestor = 1;
    std::string smallDiff = ".5e-6";
    int cleandata = 1;
    int method = 0;
};

// With model 2 every input gets a null run (omega fixed at 1) and an alternative run (omega free);
// with any other model one single run. The number is the N of the run's file names (.N.ctl, .N.mlc).
enum class CodemlRunKind { Single = 0, Null = 1, Alternative = 2 };

int FixOmegaOf(CodemlRunKind kind);
float OmegaOf(CodemlRunKind kind);
// " Null model" or " Alternative model", as the log labels a run (the single run is a "Null model").
const char* RunLabelOf(CodemlRunKind kind);

struct CodemlControlValues {
    std::string seqfile;
    std::string treefile;
    std::string outfile;
    int noisy = 9;
    int verbose = 9;
    int runmode = 0;
    int ndata = 10;
    CodemlSettings settings;
    int fixOmega = 0;
    float omega = 0.5f;
};

CodemlControlValues ControlValuesFor(const CodemlSettings& settings, CodemlRunKind kind, std::string seqfile,
                                     std::string treefile, std::string outfile);

// The control file: 28 lines "key = value" ended by CR LF, in codeml's order. codeml reads a value
// only up to its first blank, so a value is written up to its first line end with blanks trimmed;
// paths must hold no blank for codeml to find them (the run gives it names in a folder of its own).
std::string CodemlControlText(const CodemlControlValues& values);

// The tree file codeml reads, made from the tree box: note lines (first non-blank character '#')
// are left out, every other line is kept with all its blanks removed ("human #1" -> "human#1"),
// each followed by CR LF; an empty line stays an empty line.
std::string CodemlRunTreeText(const std::string& treeBoxText);

// True when the tree text holds something besides blanks and line ends.
bool HasTree(const std::string& runTreeText);

/*
 * Builds the text of a codeml control file and the tree text given to codeml, with every line
 * ending in CR LF. The run kind sets two values: Null fixes omega at 1, Single leaves omega free
 * starting at 0.5, and Alternative leaves it free starting at 1. Free-typed settings pass through
 * OneValue, so each stays on its own line.
 */
#include "analysis/codeml/CodemlControlFile.h"

#include <string_view>

#include "model/basics/NumberText.h"

namespace {

// This three-byte sequence counts as one blank, alongside the ASCII space; tabs are not counted.
constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80";

// Sets width to the byte length of the blank found at position at. at must not exceed text.size(),
// because substr throws past the end.
bool StartsWithBlank(std::string_view text, size_t at, size_t& width) {
    if (at < text.size() && text[at] == ' ') return (width = 1), true;
    if (text.substr(at, kFullWidthBlank.size()) == kFullWidthBlank) return (width = kFullWidthBlank.size()), true;
    return false;
}

// Drops both kinds of blank everywhere in the text but keeps tabs. For example, "(a, b);" becomes
// "(a,b);".
std::string WithoutBlanks(std::string_view text) {
    std::string kept;
    for (size_t at = 0, width = 0; at < text.size();) {
        if (StartsWithBlank(text, at, width)) {
            at += width;
            continue;
        }
        kept += text[at++];
    }
    return kept;
}

// Removes only leading blanks of both kinds; a leading tab stops the trim.
std::string_view TrimmedLeft(std::string_view text) {
    size_t width = 0;
    while (StartsWithBlank(text, 0, width)) text.remove_prefix(width);
    return text;
}

// A typed value as codeml can take it: one line, no surrounding blanks. A line break inside it would
// otherwise start a control line of its own.
std::string OneValue(std::string_view typed) {
    // Everything from the first CR or LF on is dropped. The left trim takes blanks, and the right
    // trim takes spaces and tabs, so "  0.5 \r\n1" gives "0.5".
    typed = typed.substr(0, typed.find_first_of("\r\n"));
    typed = TrimmedLeft(typed);
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.remove_suffix(1);
    return std::string(typed);
}

}  // namespace

// fix_omega is 1 only for the Null kind, which holds omega at its start value.
int FixOmegaOf(CodemlRunKind kind) { return kind == CodemlRunKind::Null ? 1 : 0; }

float OmegaOf(CodemlRunKind kind) { return kind == CodemlRunKind::Single ? 0.5f : 1.0f; }

// Single and Null share the " Null model" label, with its leading space.
const char* RunLabelOf(CodemlRunKind kind) {
    return kind == CodemlRunKind::Alternative ? " Alternative model" : " Null model";
}

CodemlControlValues ControlValuesFor(const CodemlSettings& settings, CodemlRunKind kind, std::string seqfile,
                                     std::string treefile, std::string outfile) {
    CodemlControlValues values;
    values.seqfile = std::move(seqfile);
    values.treefile = std::move(treefile);
    values.outfile = std::move(outfile);
    values.settings = settings;
    values.fixOmega = FixOmegaOf(kind);
    values.omega = OmegaOf(kind);
    return values;
}

// Lines come out in this fixed order. The ndata line starts with '*', which codeml reads as a
// comment, so that value is written but not used.
std::string CodemlControlText(const CodemlControlValues& v) {
    const CodemlSettings& s = v.settings;
    const std::pair<const char*, std::string> lines[] = {
        {"seqfile = ", OneValue(v.seqfile)},
        {"treefile = ", OneValue(v.treefile)},
        {"outfile = ", OneValue(v.outfile)},
        {"noisy = ", std::to_string(v.noisy)},
        {"verbose = ", std::to_string(v.verbose)},
        {"runmode = ", std::to_string(v.runmode)},
        {"seqtype = ", std::to_string(s.seqtype)},
        {"CodonFreq = ", std::to_string(s.codonFreq)},
        {"* ndata = ", std::to_string(v.ndata)},
        {"clock = ", std::to_string(s.clock)},
        {"aaDist = ", std::to_string(s.aaDist)},
        {"model = ", std::to_string(s.model)},
        {"NSsites = ", OneValue(s.nsSites)},
        {"icode = ", std::to_string(s.icode)},
        {"Mgene = ", std::to_string(s.mgene)},
        {"fix_kappa = ", std::to_string(s.fixKappa)},
        {"kappa = ", OneValue(s.kappa)},
        {"fix_omega = ", std::to_string(v.fixOmega)},
        {"omega = ", FormatSingle(v.omega)},
        {"fix_alpha = ", std::to_string(s.fixAlpha)},
        {"alpha = ", OneValue(s.alpha)},
        {"Malpha = ", OneValue(s.malpha)},
        {"ncatG = ", OneValue(s.ncatG)},
        {"getSE = ", std::to_string(s.getSE)},
        {"RateAncestor = ", std::to_string(s.rateAncestor)},
        {"Small_Diff = ", OneValue(s.smallDiff)},
        {"cleandata = ", std::to_string(s.cleandata)},
        {"method = ", std::to_string(s.method)},
    };
    std::string text;
    for (const auto& [start, value] : lines) {
        text += start;
        text += value;
        text += "\r\n";
    }
    return text;
}

// Splits the text on LF and drops a trailing CR from each line. A line whose first non-blank is
// '#' is skipped, and the blanks in every other line are removed. Empty lines remain as bare CR
// LF, and a final LF adds no extra line, so "(a, b);\r\n# x\r\n" gives "(a,b);\r\n".
std::string CodemlRunTreeText(const std::string& treeBoxText) {
    std::string tree;
    std::string_view rest = treeBoxText;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = TrimmedLeft(line);
        if (!content.empty() && content.front() == '#') continue;
        tree += WithoutBlanks(line);
        tree += "\r\n";
    }
    return tree;
}

// Only spaces, tabs, CR and LF count as empty, so a text of just line ends has no tree.
bool HasTree(const std::string& runTreeText) {
    return runTreeText.find_first_not_of(" \t\r\n") != std::string::npos;
}

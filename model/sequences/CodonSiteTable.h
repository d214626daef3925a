#pragma once
#include <string>

#include "model/sequences/GeneticCode.h"

// Synonymous and non-synonymous site numbers per codon, one table beside each genetic code table.
//
// A table holds the 64 codon lines in the order of the paired genetic code table, then the gap
// line, every line ended by CR LF: "TTT\t2.66667|0.333333" ... "---\t0|0". The first number is the
// codon's non-synonymous sites N, the second its synonymous sites S.

// The rule: of the nine single-base neighbours of a codon, k keep its letter (a stop counts as a
// letter like any amino acid); then S = k / 3 and N = 3 - S, written with six significant digits.
// The gap codon has no sites. Builds the table for one genetic code table text.
std::string BuildCodonSiteTable(const std::string& geneticCodeTable);

// The table paired with the genetic code that a selector picks (the standard one for selectors
// without a table of their own). Built once, on first use; safe to call from any thread.
const std::string& CodonSiteTable(GeneticCodeSelector code);

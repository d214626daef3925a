#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/primer/PrimerRecords.h"
#include "analysis/primer/PrimerSettings.h"
#include "model/runs/RunReporter.h"

// primer3_core under the program folder.
std::string Primer3Program();
// "primer3_core was not found at <path> (install the package primer3)" when it cannot be run; nothing when it can.
std::optional<std::string> MissingPrimer3();

struct PrimerRunOptions {
    std::string inputText;      // the input box's text, read when Run was pressed
    std::string bareName;       // the name of a template typed without a FASTA header
    std::string settingsFile;   // the settings file as last written (the user may have edited it)
    PrimerSettingsBoxes boxes;  // written to settingsFile first when that file is missing or empty
    std::string workFolder;     // a private folder is made here for the run's files
};

// What one template gave: its rows (pairs only; the group row is the caller's), or why it failed.
struct PrimerTemplateResult {
    std::string name;
    std::vector<PrimerListRow> pairs;
    std::string error;  // "" when primer3_core answered; a failed template has no pairs
};
using PrimerResultHandler = std::function<void(PrimerTemplateResult)>;

// Hands each template to primer3_core, one input record at a time, in a private folder of the work
// folder, and reports each template's result as soon as it is known. A template counts as failed
// when primer3_core could not run, ended badly, wrote no whole record or reported PRIMER_ERROR; the
// run then goes on with the next template. A failed template, and one for which primer3_core found no
// pair, are told to the reporter (tally, by template name) for the run's ending. Status: "Info:
// current seq = " + name per template and "Info: Primer design completed!" at the end. A cancel kills
// primer3_core and ends the run at once, without the completion status. A settings file that is
// missing or empty is written from the boxes first; when it cannot be, a warning says so and the
// boxes' settings are used.
struct PrimerRunEnd {
    // false when nothing could run (primer3_core missing, no work folder, a settings file that is
    // there but cannot be read: "Error: cannot read " + its path)
    bool ran = false;
    std::size_t templates = 0;  // the templates of the input
};
[[nodiscard]] PrimerRunEnd DesignPrimers(const PrimerRunOptions& options, RunReporter& reporter,
                                         const PrimerResultHandler& onResult);

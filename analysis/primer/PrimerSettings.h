#pragma once
#include <string>

#include "model/basics/Outcome.h"

// The PrimerDesign window's setting boxes as typed, and the Primer3 settings file made from them.
// Primer3 reads TAG=VALUE lines (Boulder-IO); the tags here are those of Primer3 2.x.
struct PrimerSettingsBoxes {
    std::string leftPosition = "100";     // the target starts here
    std::string rightPosition = "300";    // and ends here
    std::string primerLength = "18-23";   // min-max primer length
    std::string tmRange = "50-60";        // min-max melting temperature
    std::string gcRange = "40-60";        // min-max GC percent
    std::string productLength = "300-500";
    std::string pairCount = "5";          // primer pairs wanted
    bool explain = false;

    bool operator==(const PrimerSettingsBoxes&) const = default;
};

// The settings file's text, every line ended by CR LF: an empty first line (the template's
// sequence line ends there once a record is built on it), then
//   SEQUENCE_TARGET=<left as typed>,<whole right - whole left>
//   PRIMER_MIN_SIZE, PRIMER_MAX_SIZE (the length range's parts as typed), PRIMER_OPT_SIZE (floor of
//   the mean of their whole numbers), PRIMER_MIN_TM, PRIMER_MAX_TM, PRIMER_MIN_GC, PRIMER_MAX_GC,
//   PRIMER_PRODUCT_SIZE_RANGE (as typed), PRIMER_EXPLAIN_FLAG (1 or 0), PRIMER_NUM_RETURN
// and a last "=" line. A range's parts are the texts between '-' separators; parts after the second
// are ignored, and a single part stands for both ends. A blank box writes no line, so Primer3's own
// default applies. Primer3 refuses a TM range that leaves out its optimum of 60; such a range gets a
// PRIMER_OPT_TM line in its middle.
// Whole numbers are held to Primer3's range (that of a C int), so a number typed near the limits of
// 64 bits cannot overflow the target length or the optimum size.
std::string Primer3SettingsText(const PrimerSettingsBoxes& boxes);
// What the status bar says when a box's number had to be held to that range ("" when none had):
// 'Info: <box> "<text>" is out of range; <number> is used'.
std::string Primer3SettingsNotice(const PrimerSettingsBoxes& boxes);

// Writes the settings text at path, whole or not at all; fails with the writer's Error() when not.
Outcome WritePrimer3Settings(const std::string& path, const PrimerSettingsBoxes& boxes);

// The settings file in the work folder (ending in '/'): the user may edit it by hand.
std::string Primer3SettingsPath(const std::string& workFolder);

#pragma once
#include <QString>
#include <QStringList>

class RecordingDialogs;

// The guide's first walk-through, done for real on a copy of the demo's 20 gene files in
// genesFolder: align them with MUSCLE, tick the alignments ("uncheck" turns the ticks round) and trim
// them, translate the trimmed alignments, concatenate them by species. The window of each step is
// saved as the guide shows it (walk-align, walk-aligned, walk-trim, walk-translate, walk-merge,
// walk-editor). Returns the names written.
QStringList SaveWalkThrough(const QString& folder, const QString& genesFolder, RecordingDialogs& dialogs);

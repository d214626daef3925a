#pragma once
#include "batch/filter/FilterPageWidget.h"

// Page 3, "Based on GAP": cuts or fills the gap columns of alignments, over all columns or only at
// the two ends. Its units are built; its run is not there yet, so they wait disabled.
class GapPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit GapPageWidget(FilterWindow& window);
};

#pragma once
#include "batch/filter/FilterPageWidget.h"

// Page 5, "Based on similarity": screens each file's records against one reference sequence with
// MUSCLE and keeps the homologs. Its units are built; its run is not there yet, so they wait
// disabled.
class SimilarityPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit SimilarityPageWidget(FilterWindow& window);
};

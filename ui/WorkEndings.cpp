/*
 * Holds the single process-wide WorkEndings object whose ended signal is emitted.
 */
#include "ui/WorkEndings.h"

WorkEndings& WorkEndings::instance() {
    static WorkEndings endings;
    return endings;
}

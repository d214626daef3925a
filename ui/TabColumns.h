#pragma once

class QPlainTextEdit;

// Keeps the tab-separated columns of a box's text apart: each column's tab stop lies past the widest
// text of the column before it, so a long name never runs into the number after it
// ("Gallus_gallus11559"). Only what is added is measured, so a box that grows by rows stays fast.
void KeepTabColumnsApart(QPlainTextEdit* box);

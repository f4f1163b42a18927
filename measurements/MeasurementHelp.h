#pragma once
// The help pages of the measurement kinds ("measurements\<page>.htm" and the
// overview "measurements\MeasOverview.htm"), made from the kinds' table: a
// kind added to the table has its page at once.

// Adds the "measurements" pages to the program's help.
void InstallMeasurementHelp();

#pragma once
// Plain-text edits that show their lines unwrapped, as a program editor
// does, hold any text the program accepts. A line that is not wrapped is
// laid out and drawn whole at every paint, however little of it shows: a
// line of millions of characters (a script or data file of one long line)
// kept the program busy with every blink of the caret, and keys waited
// seconds behind those paints. So an edit that comes to hold a line longer
// than LongLineChars wraps its lines at its edge from then on, and a paint
// draws only the part in sight. Its caret does not blink while it has the
// keys: each blink places the caret along the whole line, millions of
// characters, whose layout the text engine does not keep between paints.

class QPlainTextEdit;

inline constexpr int LongLineChars = 10000;

// Sets edit to show its lines unwrapped until it holds a long line, and its
// caret steady while it holds one.
void ShowLinesUnwrapped(QPlainTextEdit &edit);

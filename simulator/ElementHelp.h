#pragma once
// The help pages of the schematic's elements ("elements\<keyword>.htm"),
// made from the element definitions: what the element is, its designator,
// each property with its default, unit kind, limits and meaning, and an
// example. An element added to the definitions has its page at once.

// Adds the "elements" pages to the program's help.
void InstallElementHelp();

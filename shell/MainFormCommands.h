#pragma once
// Binds the main window's chart toolbar switches and rescales, the Curves
// menu and "Ref Plane" to their commands (MainFormCommands.cpp).

class TMainForm;

void InstallMainCommands(TMainForm &form);

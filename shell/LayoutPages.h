#pragma once
// Layout pages of the main window: the schematic tool bar's Layout button
// shows the active schematic's layout on a new page.

class TMainForm;

void InstallLayoutPages(TMainForm &form);

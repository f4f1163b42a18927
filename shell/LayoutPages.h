#pragma once
// Layout pages of the main window: the schematic tool bar's Layout button
// shows the active schematic's layout, on its open page when it has one,
// else on a new page that takes up the layout the project keeps for that
// schematic (or makes one). The project keeps a schematic's layout in a
// block "Layout=" + the schematic's name ... "EndLayout" when the user
// kept it (TLayoutFrame::Keep); a project saved meanwhile takes the open
// pages' layouts as they stand, unless their changes were let go.

class TMainForm;

void InstallLayoutPages(TMainForm &form);
// An Exit cancelled after its questions began: the No answers given to
// layouts in it are taken back, so the project goes on saving them.
void TakeBackExitAnswers();

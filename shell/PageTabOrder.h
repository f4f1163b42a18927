#pragma once
// The order of the page tabs and the page in front, kept with the project.
// Page tabs dragged to another place: the project tree, which the project
// file is written in, takes the order of the tabs within each kind of page.
// The file also names the tabs shown, in their order across the kinds, and
// the page in front, so a saved and reopened project shows its pages as the
// user left them.

class TMainForm;

void InstallPageTabOrder(TMainForm &form);
// Orders the page nodes of each project-tree root as their tabs stand;
// nodes of other items keep their places.
void FollowTabOrder(TMainForm &form);

#pragma once
// Page tabs dragged to another place: the project tree, which the project
// file is written in, takes the order of the tabs, so a saved and reloaded
// project shows its pages as the user arranged them.

class TMainForm;

void InstallPageTabOrder(TMainForm &form);
// Orders the page nodes of each project-tree root as their tabs stand;
// nodes of other items keep their places.
void FollowTabOrder(TMainForm &form);

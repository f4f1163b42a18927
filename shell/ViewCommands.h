#pragma once
// The main window's view commands on the active chart page that the other
// command files leave: the logarithmic X axis ("Log Scales"), the Curves
// menu's "Reflections", "Transmissions" and "Isolations", and the stability
// circle snapshot, with the state of their buttons as pages change; the
// tool buttons "Create new file" (the New items) and "Load Pull".

#include <QString>

#include <optional>
#include <utility>

class TMainForm;

// The ports (i, j) of an S-parameter curve name: "S[i,j]", or "Sij" by its
// second and third characters; none for any other name (case ignored).
std::optional<std::pair<int, int>> CurvePorts(const QString &name);

void InstallViewCommands(TMainForm &form);

#pragma once
// The bus choices kept in the settings file's [System] section: the GPIB
// controller's library type, board, interface name, flags and LAN adapter
// host, and where the vendor libraries are: a bare file name searched in the
// system's library folders, or an absolute path.

class TGPIB;
class TIniFile;

// Applies [System] to the controller and the library bindings; missing keys
// give the defaults (NI-488.2 card, board 0, "hpib7", REN asserted, adapter
// at 192.168.1.128, the libraries' usual names).
void ReadSystemSettings(const TIniFile &ini, TGPIB &gpib);
// Writes the controller's settings and the library locations back.
void WriteSystemSettings(TIniFile &ini, const TGPIB &gpib);

#pragma once
// What an instrument's identity answer ("*IDN?") says it is: the maker, its
// model, and from one table of maker and model fragments the class of
// instrument and the driver model that serves it.

#include <QString>

struct TScanRow {
    bool Selected = false;
    QString Class;        // "VNA", "Spec Ana", "Scalar", "Scope", "Power Meter", "Sig Gen", "DMM", "PSU" or empty
    QString Manufacturer; // normalised: "KEYSIGHT", "IFR", "RS", "ANRITSU", ...
    QString Model;
    QString Address;      // "LAN:10.0.0.5", "GPIB:17", "USB:1234", "VISA:<descriptor>"
    QString Driver;       // a name in the driver's model list, or empty
};

// Class and driver of a maker and model (any case, blanks ignored at the
// ends): within the maker's group every entry whose text the model contains
// sets its outputs, so the last match wins; an entry may leave one output
// as it was.
void IdentifyInstrument(const QString &manufacturer, const QString &model, QString &cls, QString &driver);

// A row from an identity answer and an address. The maker is the text before
// the first comma (a leading double quote dropped), merged into the names the
// table uses (HP, Hewlett and Agilent are KEYSIGHT, Marconi is IFR, Rohde is
// RS, Wiltron is ANRITSU); the model the text after it up to the next comma.
// An answer without a comma is "???" for both.
TScanRow ParseIdentity(const QString &idn, const QString &address);

/*
 * Static functions that exchange bytes with the analyser and hold no state of their own: settings
 * and results are kept in the TSpecAna passed in. Init has to run first on an MS2711, because the
 * SMmodel it stores decides which commands, tables and block layouts the later calls use.
 */
#pragma once
// The handheld analysers' byte protocol (SaHandheld.cpp), for the spectrum
// analyser driver's operations on the MS2711 and S113B families.

#include "instruments/drivers/SpecAna.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

struct TSaHandheld {
    static void Send(TSpecAna &sa, const QByteArray &bytes);
    static void Command(TSpecAna &sa, std::uint8_t command, std::initializer_list<std::uint8_t> args = {});
    static void CheckAck(TSpecAna &sa);
    static void Frequencies(TSpecAna &sa, std::uint8_t command, double a, double b);
    static QByteArray Identify(TSpecAna &sa);
    static void Init(TSpecAna &sa);
    static QString ReadInfo(TSpecAna &sa);
    static void Local(TSpecAna &sa);
    static void ReadBinaryStatus(TSpecAna &sa);
    static void SetRbw(TSpecAna &sa, double hertz);
    static void SetVbw(TSpecAna &sa, double hertz);
    static void SetAttenuator(TSpecAna &sa, double dB);
    static void SetLevelScale(TSpecAna &sa, double level, double scale);
    static void SetAverage(TSpecAna &sa, int n);
    // For commands answered by the one-byte acknowledgement; a refusal or time-out reported there
    // surfaces as an exception.
    static void Acknowledged(TSpecAna &sa, std::uint8_t command, std::initializer_list<std::uint8_t> args = {});
    static double MrkLevel(TSpecAna &sa);
    static void Trace(TSpecAna &sa, int trace);
};

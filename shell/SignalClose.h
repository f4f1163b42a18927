#pragma once
// A polite end by a signal (SIGTERM, SIGHUP, Ctrl+C) closes the main window
// as File > Exit does: the same questions, asked of the person at the
// screen. Where no one can be asked (no screen to show a question on), each
// question is answered No and each message told on standard error, so the
// program ends with what the project keeps saved. A second signal while a
// question waits answers it No, and every later one of that close.

#include <functional>

class QWidget;

class TSignalClose {
public:
    // canAsk tells, as a signal comes, whether a question can reach anyone.
    explicit TSignalClose(std::function<bool()> canAsk);

    // What the signal does to the window (once it is made): true when it
    // closed. A call while a question of its close waits answers it.
    bool Close(QWidget &window);

private:
    std::function<bool()> FCanAsk;
    bool FClosing = false;
    bool FAnswerNo = false;
};

// Whether the program shows its windows anywhere a person sees them: not on
// the offscreen or minimal platforms.
bool ScreenCanAsk();

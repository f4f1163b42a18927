#pragma once
// A polite end by a signal (SIGTERM, SIGHUP, Ctrl+C) closes the main window
// as File > Exit does: the same questions, asked of the person at the
// screen. Where no one can be asked (no screen to show a question on), each
// question is answered No and each message told on standard error, so the
// program ends with what the project keeps saved. A second signal while a
// question waits answers it No, and every later one of that close.
//
// Work under way (a script's run) keeps the window open, as it does when
// File > Exit is chosen. A signal's close refused for it is only told; the
// next signal, or a first one no one can answer, stops the run, and once it
// has ended the window closes with every question answered No: the default
// project is saved and the program ends, as a logout expects.

#include <functional>
#include <memory>

class QTimer;
class QWidget;

class TSignalClose {
public:
    // canAsk tells, as a signal comes, whether a question can reach anyone.
    // work tells whether work is under way that keeps the window open;
    // with stop true it first asks that work to stop.
    explicit TSignalClose(std::function<bool()> canAsk, std::function<bool(bool stop)> work = {});
    ~TSignalClose();

    // What the signal does to the window (once it is made): true when it
    // closed. A call while a question of its close waits answers it.
    bool Close(QWidget &window);

private:
    // Stops the work under way and closes the window once it has ended.
    void EndAfterWork(QWidget &window);

    std::function<bool()> FCanAsk;
    std::function<bool(bool stop)> FWork;
    bool FClosing = false;
    bool FAnswerNo = false;
    bool FSecond = false;         // a second signal came while the close asked
    bool FRefusedForWork = false; // a close was refused for work under way
    std::unique_ptr<QTimer> FWait;
};

// Whether the program shows its windows anywhere a person sees them: not on
// the offscreen or minimal platforms.
bool ScreenCanAsk();

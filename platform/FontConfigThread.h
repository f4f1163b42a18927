#pragma once
// The system's font configuration read on a thread of its own while the
// program starts. Reading it (the font library parses every file of its
// configuration folder and maps the fonts' caches) takes a start several
// milliseconds, and nothing before the first text measured or drawn needs
// it: the application object, the program's folders and element tables, the
// main window's menus and tool bars are made meanwhile. What measures or
// draws the first text calls WaitForFontConfig() first. Should text be measured without, the
// font library reads its configuration itself and keeps whichever reading is
// done first: slower, never wrong.

// Starts the reading unless it runs already; with no font library in the
// process nothing starts. Called by the main thread.
void StartFontConfig();
// Returns once the reading started is done; at once when none was started
// or it was waited for already. Called by the thread that started it.
void WaitForFontConfig();

// Waits as it ends: a start that ends early (a second instance handing its
// file over, a failed start) must not leave the process with the reading running.
class TFontConfigScope {
public:
    TFontConfigScope() = default;
    ~TFontConfigScope() { WaitForFontConfig(); }
    TFontConfigScope(const TFontConfigScope &) = delete;
    TFontConfigScope &operator=(const TFontConfigScope &) = delete;
};

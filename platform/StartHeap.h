#pragma once
// The heap the main window is built in, made ready in one call. Building the
// window touches about two megabytes of fresh heap, and each first touch of a
// page is a fault of its own: on a virtual machine about ten microseconds
// each, some five hundred of them. Here the pages are asked of the system
// together, before the window is built, and the window's allocations are
// served from them; what the start leaves unused goes back when this ends.
// Where the system makes huge pages on request, the range is made of them:
// even a page made ready costs the system work at its first touch (on a
// virtual machine, its host), some microseconds each, a huge page once.

#include <cstddef>
#include <vector>

class TStartHeap {
public:
    explicit TStartHeap(std::size_t bytes);
    ~TStartHeap();
    TStartHeap(const TStartHeap &) = delete;
    TStartHeap &operator=(const TStartHeap &) = delete;

    // The range made ready, empty when the system could not (an old kernel).
    const char *Begin() const { return FBegin; }
    const char *End() const { return FEnd; }
    // Whether the range above its first part is made of huge pages.
    bool Huge() const { return FHuge; }

private:
    void *FCap = nullptr;
    std::vector<char *> FHeld;
    const char *FBegin = nullptr;
    const char *FEnd = nullptr;
    bool FHuge = false;
};

// Gives the system back the heap that large work freed (the lines of a
// project read or written, millions of small strings): the allocator keeps
// it otherwise, and the program would hold gigabytes it no longer uses.
void ReturnFreedHeap();

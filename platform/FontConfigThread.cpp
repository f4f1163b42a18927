#include "platform/FontConfigThread.h"

#include "platform/StartHeap.h"

#include <dlfcn.h>

#include <thread>

namespace {

// The font library's entry that reads its configuration and the fonts'
// caches once for the process (later calls return at once), taken from the
// library Qt's font database brought in: the program does not link it itself.
using TFcInit = int (*)();

// Never destroyed: a process that ends while the reading runs (exit() from
// anywhere before the first text) ends it with the process, where the
// destructor of a running std::thread would abort.
std::thread &Reading()
{
    static auto *reading = new std::thread;
    return *reading;
}

} // namespace

void StartFontConfig()
{
    std::thread &reading = Reading();
    if (reading.joinable())
        return;
    if (const auto init = reinterpret_cast<TFcInit>(dlsym(RTLD_DEFAULT, "FcInit")))
        reading = std::thread([init] {
            // The reading's allocations come from a heap of this thread's
            // own: its pages are made ready together, as the main thread's are.
            const TStartHeap heap(std::size_t(512) << 10);
            init();
        });
}

void WaitForFontConfig()
{
    std::thread &reading = Reading();
    if (reading.joinable() && reading.get_id() != std::this_thread::get_id())
        reading.join();
}

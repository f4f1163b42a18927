// Entry point of the test programs that link the application library: a
// QApplication on the offscreen platform, with the settings folder moved to a
// temporary folder so that no test reads or writes the user's own files.
// Programs built with the write-fault shim start themselves again with the
// shim preloaded, so they behave the same under ctest and when run by hand.
#include "platform/ProgramModules.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

void PreloadWriteFaultShim([[maybe_unused]] char **argv)
{
#ifdef TRELLIN_WRITE_FAULT_SHIM
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, TRELLIN_WRITE_FAULT_SHIM)) {
        // Loaded: the programs the tests start (pdftotext, python3) run without it.
        std::string rest = preload;
        rest.erase(rest.find(TRELLIN_WRITE_FAULT_SHIM), std::strlen(TRELLIN_WRITE_FAULT_SHIM));
        if (!rest.empty() && rest.front() == ':')
            rest.erase(0, 1);
        if (rest.empty())
            unsetenv("LD_PRELOAD");
        else
            setenv("LD_PRELOAD", rest.c_str(), 1);
        return;
    }
    std::string list = TRELLIN_WRITE_FAULT_SHIM;
    if (preload && *preload)
        list += std::string(":") + preload;
    setenv("LD_PRELOAD", list.c_str(), 1);
    // A sanitizer runtime would object to a library loaded before it.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan.empty() ? asan : asan + ":").append("verify_asan_link_order=0").c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not restarted: the fault tests see no shim and say so.
#endif
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELLIN_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRELLIN_LEAK_CHECK 1
#endif

#ifdef TRELLIN_LEAK_CHECK
// The OpenGL driver keeps some memory to the end of the process, but Mesa
// unloads it as soon as the last context goes, long before the leak check,
// which then names neither the driver nor anything else. This program's
// dlclose keeps a graphics library loaded, so that its leaks carry its name,
// which scripts/sanitize.supp lists; every other library closes as before.
static bool IsGraphicsDriver(const char *name)
{
    return name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "mesa") ||
                    std::strstr(name, "libGLX") || std::strstr(name, "libEGL"));
}

extern "C" int dlclose(void *handle)
{
    static const auto next = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && IsGraphicsDriver(map->l_name))
        dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return next(handle);
}
#endif

int main(int argc, char **argv)
{
    PreloadWriteFaultShim(argv);
    QTemporaryDir xdg;
    qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", xdg.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The modules the program loads on first use are beside the program, not the test.
    SetModuleFolder(QStringLiteral(TRELLIN_PROGRAM_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

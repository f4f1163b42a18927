#pragma once
// The VISA binding: the system's VISA library ("libvisa.so" unless the
// settings name another, by file name or absolute path) loaded on first use,
// only the functions the program calls resolved by name, and the few session
// operations instruments need. Library calls that may block run off the
// window's thread.

#include "platform/SharedLibrary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

using ViStatus = std::int32_t;
using ViSession = std::uint32_t;
using ViAttr = std::uint32_t;
using ViAttrState = std::uint64_t; // 64-bit on 64-bit systems

inline constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001A;
inline constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018;
inline constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038;
// viRead filled the buffer and the answer goes on.
inline constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;

// Raises operation + " error:-" + the text of the sixteen known error codes;
// success, warnings and other codes pass.
void VisaCheck(const QString &operation, ViStatus status);
// The text of a known error code; empty for any other.
QString VisaErrorText(ViStatus status);

class TVisaLibrary {
public:
    static TVisaLibrary &Instance();

    // A bare file name or an absolute path; takes effect at the next load.
    void SetLocation(const QString &location) { FLocation = location; }
    QString Location() const { return FLocation; }
    // What went wrong at the last load that found no library.
    QString LoadError() const { return FLib.Error(); }

    // Loads the library and opens the default resource manager; true when
    // both worked (also when loaded before). A missing function raises
    // "Failed to load function "name" from VISA library" and leaves the
    // library unloaded.
    bool Load();
    // Closes the default resource manager (and with it every session) and
    // frees the library.
    void Unload();
    bool Loaded() const { return FLib.Loaded(); }
    ViSession DefaultRM() const { return FDefaultRM; }

    // A session on the resource; 0 when none was opened.
    ViSession Open(const QByteArray &descriptor);
    void Close(ViSession session);
    // text and a line feed.
    void Write(ViSession session, const QByteArray &text);
    // One answer: read 100 bytes at a time while the library says more is
    // pending; trailing blanks and control characters dropped.
    QByteArray Read(ViSession session);
    // One read of at most length bytes; the number of bytes that came.
    int ReadRaw(ViSession session, char *buffer, int length);
    void SetAttribute(ViSession session, ViAttr attribute, ViAttrState value);
    // The device clear of the session: what the device and the library
    // hold of unread answers is dropped.
    void Clear(ViSession session);
    // The resources matching a search expression ("?*INSTR"); empty when
    // none matched or the search failed.
    QStringList FindResources(const QByteArray &expression);

    // An answer longer than this fails rather than filling the memory.
    static constexpr int MaxAnswerBytes = 16 * 1024 * 1024;
    static constexpr int ReadChunk = 100;

private:
    TVisaLibrary() = default;
    void *Resolve(const char *name);

    using FnOpenDefaultRM = ViStatus (*)(ViSession *);
    using FnFindRsrc = ViStatus (*)(ViSession, const char *, std::uint32_t *, std::uint32_t *, char *);
    using FnFindNext = ViStatus (*)(std::uint32_t, char *);
    using FnOpen = ViStatus (*)(ViSession, const char *, std::uint32_t, std::uint32_t, ViSession *);
    using FnClose = ViStatus (*)(std::uint32_t);
    using FnSetAttribute = ViStatus (*)(std::uint32_t, ViAttr, ViAttrState);
    using FnRead = ViStatus (*)(ViSession, unsigned char *, std::uint32_t, std::uint32_t *);
    using FnWrite = ViStatus (*)(ViSession, const unsigned char *, std::uint32_t, std::uint32_t *);
    using FnClear = ViStatus (*)(ViSession);

    TSharedLibrary FLib;
    QString FLocation = QStringLiteral("libvisa.so");
    ViSession FDefaultRM = 0;
    FnOpenDefaultRM viOpenDefaultRM = nullptr;
    FnFindRsrc viFindRsrc = nullptr;
    FnFindNext viFindNext = nullptr;
    FnOpen viOpen = nullptr;
    FnClose viClose = nullptr;
    FnSetAttribute viSetAttribute = nullptr;
    FnRead viRead = nullptr;
    FnWrite viWrite = nullptr;
    FnClear viClear = nullptr;
};

#pragma once
// An instrument whose replies are the fuzzer's bytes: one line per Read (up
// to a line feed, which is dropped), exactly the count asked per ReadBytes
// while bytes are left (the rest, then nothing, once they run short). What
// it is sent is forgotten. It stands on the simulation transport, so that no
// call reaches a bus; only the three transfer calls are replaced, so it
// re-points to another transport by changing them alone.

#include "instruments/Instrument.h"
#include "numeric/Errors.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

template <class TBase> class TReplies : public TBase {
public:
    TReplies(const std::uint8_t *data, std::size_t size)
        : FRest(reinterpret_cast<const char *>(data), qsizetype(size))
    {
        this->SetRCtype(rc_sim);
        this->SetDelayAfterReset(0);
        this->SetDelayAfterSet(0);
    }
    void Write(const QString &) override {}
    QString Read() override
    {
        if (FRest.isEmpty())
            throw ETrellinError("The fuzz replies have run out");
        qsizetype end = FRest.indexOf('\n');
        const QByteArray line = FRest.left(end < 0 ? FRest.size() : end);
        FRest.remove(0, end < 0 ? FRest.size() : end + 1);
        return QString::fromLatin1(line);
    }
    int ReadBytes(char *buffer, int length) override
    {
        const int n = int(std::min<qsizetype>(std::max(length, 0), FRest.size()));
        if (n > 0)
            std::memcpy(buffer, FRest.constData(), std::size_t(n));
        FRest.remove(0, n);
        return n;
    }

private:
    QByteArray FRest;
};

} // namespace fuzz

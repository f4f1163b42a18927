/*
 * Supplies the stateless fallback progress, built on first use, whose Report returns true so that
 * reads run on.
 */
#include "platform/ReadProgress.h"

namespace {

class TSilentProgress : public TReadProgress {
public:
    void Begin(const QString &) override {}
    void End() override {}
    bool Report(qint64, qint64) override { return true; }
};

} // namespace

template <>
TReadProgress &TSeam<TReadProgress>::Default()
{
    static TSilentProgress silent;
    return silent;
}

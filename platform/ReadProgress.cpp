#include "platform/ReadProgress.h"

namespace {

class TSilentProgress : public TReadProgress {
public:
    void Begin(const QString &) override {}
    void End() override {}
    bool Report(qint64, qint64) override { return true; }
};

TSilentProgress silent;
TReadProgress *current = &silent;

} // namespace

TReadProgress &ReadProgress() { return *current; }

void SetReadProgress(TReadProgress *progress) { current = progress ? progress : &silent; }

TReadProgressScope::TReadProgressScope(TReadProgress *progress) : FPrevious(current) { SetReadProgress(progress); }

TReadProgressScope::~TReadProgressScope() { SetReadProgress(FPrevious); }

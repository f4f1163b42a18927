#include "ui/Splitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {

class TSplitterHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        for (const QPoint &d : TSplitter::GripDots(size(), orientation())) {
            p.fillRect(QRect(d, QSize(2, 2)), Qt::white);
            p.fillRect(QRect(d, QSize(1, 1)), Qt::blue);
        }
    }
};

} // namespace

TSplitter::TSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent) {}

std::vector<QPoint> TSplitter::GripDots(const QSize &handle, Qt::Orientation orientation)
{
    // Qt's horizontal splitter puts its panes side by side: the handle is a
    // tall bar and the dots run down it.
    const QPoint centre(handle.width() / 2, handle.height() / 2);
    std::vector<QPoint> dots;
    for (int i = -2; i <= 2; ++i)
        dots.push_back(orientation == Qt::Horizontal ? centre + QPoint(0, 3 * i) : centre + QPoint(3 * i, 0));
    return dots;
}

QSplitterHandle *TSplitter::createHandle() { return new TSplitterHandle(orientation(), this); }

#pragma once
// The program's splitter: a plain splitter whose handle shows a grip of five
// blue dots, three pixels apart, centred on the handle and running along it.

#include <QSplitter>
#include <vector>

class TSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit TSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Top-left corners of the five 2 x 2 dots in a handle of that size: down
    // the handle between side-by-side panes, across it between stacked ones.
    static std::vector<QPoint> GripDots(const QSize &handle, Qt::Orientation orientation);

protected:
    QSplitterHandle *createHandle() override;
};

#include "shell/ShellStyle.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRegion>
#include <QSet>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The pictures of Qt's common style, as it names them.
const QString Pictures = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");

// A picture of the style read as PNG alone: no plugin is asked what it is.
QPixmap ReadPng(const QString &name)
{
    QImageReader reader(Pictures + name, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Whether the style's pictures hold one of this name: asked of the resource
// tree once for each name (a few thousand instructions each time), as it
// does not change while the program runs.
bool PictureExists(const QString &name)
{
    static QHash<QString, bool> known;
    if (const auto at = known.constFind(name); at != known.constEnd())
        return *at;
    return known[name] = QFile::exists(Pictures + name);
}

struct TIconFiles {
    QStyle::StandardPixmap pixmap;
    const char *off; // the picture's name before its size
    const char *on;  // the open state's, or nullptr
    QSize sizes[3]; // the pictures' sizes, named by their widths
};

// The pictures QCommonStyle gives these icons, each at the sizes it has
// (a test holds them to the style's own icons, pixel for pixel). Left to the
// style: icons whose pictures are narrower than the size the style gives
// them (Apply, Yes, No), which an icon of pictures alone would scale.
const TIconFiles IconFiles[] = {
    {QStyle::SP_DirIcon, "dirclosed-", "diropen-", {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h-", nullptr, {{8, 5}, {16, 10}, {32, 20}}},
    {QStyle::SP_ToolBarVerticalExtensionButton, "toolbar-ext-v-", nullptr, {{5, 8}, {10, 16}, {20, 32}}},
    // The buttons of dialog button boxes, where the platform shows them.
    {QStyle::SP_DialogOkButton, "standardbutton-ok-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogCancelButton, "standardbutton-cancel-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogHelpButton, "standardbutton-help-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogCloseButton, "standardbutton-close-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogResetButton, "standardbutton-clear-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogOpenButton, "standardbutton-open-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
    {QStyle::SP_DialogDiscardButton, "standardbutton-delete-", nullptr, {{16, 16}, {32, 32}, {128, 128}}},
};

// An icon of the style's pictures that reads a picture only when a size
// needing it is first asked for: the window makes many of these (every tool
// bar's extension button, the tree's folders) and shows few, at one size.
// The pictures read so far make an icon of pixmaps that answers: it holds
// the picture the whole set would choose for each size asked (the smallest
// at least as large, else the largest), so its answers are the whole set's.
class TPictureFilesEngine final : public QIconEngine {
public:
    struct TPicture {
        QSize size;
        QIcon::State state;
        QString name;
    };

    explicit TPictureFilesEngine(QList<TPicture> pictures) : FPictures(std::move(pictures)) {}
    QIconEngine *clone() const override { return new TPictureFilesEngine(*this); }
    QString key() const override { return QStringLiteral("TPictureFilesEngine"); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal)
            for (const TPicture &p : FPictures)
                if (p.state == state)
                    sizes << p.size;
        return sizes;
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Read(size, state).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Read(size, state).pixmap(size, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        Read(rect.size() * dpr, state).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    // The pictures read so far, after reading the one the whole set
    // gives for this size and state (the other state's when this one has none).
    const QIcon &Read(const QSize &size, QIcon::State state)
    {
        const bool hasState =
            std::any_of(FPictures.cbegin(), FPictures.cend(), [&](const TPicture &p) { return p.state == state; });
        if (!hasState)
            state = state == QIcon::On ? QIcon::Off : QIcon::On;
        const int want = size.width() * size.height();
        const TPicture *best = nullptr;
        for (const TPicture &p : FPictures) {
            if (p.state != state)
                continue;
            const int area = p.size.width() * p.size.height();
            const int bestArea = best ? best->size.width() * best->size.height() : 0;
            if (!best || (bestArea < want ? area > bestArea : area >= want && area < bestArea))
                best = &p;
        }
        if (best && !FRead.contains(best->name)) {
            FRead.insert(best->name);
            FIcon.addPixmap(ReadPng(best->name), QIcon::Normal, best->state);
        }
        return FIcon;
    }

    QList<TPicture> FPictures;
    QSet<QString> FRead;
    QIcon FIcon;
};

// The raster painter hands a blend of 96 spans or more to its thread pool
// and waits for it, and a line comes to it as one span a pixel: the tool
// bars and the tab page's frame, drawn whole across the window, started
// eight threads at the first paint for a few thousand pixels. A tool bar's
// background is the same all along the bar: it is drawn short and laid
// along it. A frame is drawn in tiles, each under its own clip, which leave
// every pixel as drawn without. Neither hands the painter that many spans.
constexpr int kPieceRows = 64;
constexpr int kTile = 40;  // pixels along a frame's band: two lines of it stay under 96 spans
constexpr int kBand = 10;  // how far from the rectangle's edges a frame's lines lie
constexpr int kBarMargin = 8;

// Draws what draw puts in target from a copy drawn (2 margin + 1) pixels
// wide (when alongX) and high (when alongY): its middle column and row
// stretched across the rest. Only for pictures whose middle is the same all
// along: a test holds each use to the picture drawn whole.
void DrawStretched(QPainter &painter, const QRect &target, int margin, bool alongX, bool alongY,
                   const std::function<void(QPainter &, const QRect &)> &draw)
{
    const int w = alongX ? 2 * margin + 1 : target.width();
    const int h = alongY ? 2 * margin + 1 : target.height();
    QImage small(w, h, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        p.setFont(painter.font());
        draw(p, QRect(0, 0, w, h));
    }
    // Source and target spans of one axis: the near edge, the middle, the far edge.
    struct TSpan {
        int from, length, to, toLength;
    };
    const auto spans = [margin](bool stretched, int whole, int smallLength) {
        std::vector<TSpan> out;
        if (!stretched)
            return std::vector<TSpan>{{0, smallLength, 0, whole}};
        out.push_back({0, margin, 0, margin});
        out.push_back({margin, 1, margin, whole - 2 * margin});
        out.push_back({margin + 1, margin, whole - margin, margin});
        return out;
    };
    for (const TSpan &x : spans(alongX, target.width(), w))
        for (const TSpan &y : spans(alongY, target.height(), h))
            for (int done = 0; done < y.toLength; done += kPieceRows) {
                const int rows = std::min(kPieceRows, y.toLength - done);
                // A stretched row is the same source row; an edge's rows are its own.
                const int sourceRow = y.length == 1 ? y.from : y.from + done;
                const int sourceRows = y.length == 1 ? 1 : rows;
                painter.drawImage(QRect(target.x() + x.to, target.y() + y.to + done, x.toLength, rows), small,
                                  QRect(x.from, sourceRow, x.length, sourceRows));
            }
}

// Whether a picture may be laid out from pieces on this painter: whole
// device pixels, no turn or scale.
bool Piecewise(const QPainter *painter)
{
    return painter && painter->device() && painter->device()->devicePixelRatio() == 1 &&
           painter->transform().type() <= QTransform::TxTranslate;
}

// Draws what draw puts in r: the band along its edges in tiles, the middle
// (fills only) in one piece, what lies outside r in another.
void DrawInTiles(QPainter &painter, const QRect &r, const std::function<void()> &draw)
{
    const auto under = [&](const QRegion &clip) {
        if (clip.isEmpty())
            return;
        painter.save();
        painter.setClipRegion(clip, Qt::IntersectClip);
        draw();
        painter.restore();
    };
    const int top = std::min(kBand, r.height()), side = std::min(kBand, r.width());
    const int bottom = std::min(kBand, r.height() - top), other = std::min(kBand, r.width() - side);
    for (int x = r.left(); x <= r.right(); x += kTile) {
        const int w = std::min(kTile, r.right() + 1 - x);
        under(QRect(x, r.top(), w, top));
        under(QRect(x, r.bottom() + 1 - bottom, w, bottom));
    }
    for (int y = r.top() + top; y < r.bottom() + 1 - bottom; y += kTile) {
        const int h = std::min(kTile, r.bottom() + 1 - bottom - y);
        under(QRect(r.left(), y, side, h));
        under(QRect(r.right() + 1 - other, y, other, h));
    }
    under(QRect(r.left() + side, r.top() + top, r.width() - side - other, r.height() - top - bottom));
    // A style may draw a pixel or two beyond the rectangle (a corner that
    // meets the tabs): whatever lies outside it is drawn as it comes.
    constexpr int kFar = 1 << 16;
    under(QRegion(r.adjusted(-kFar, -kFar, kFar, kFar)).subtracted(QRegion(r)));
}

class TShellStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        const bool alongX = bar && (bar->state & State_Horizontal);
        const QRect r = option ? option->rect : QRect();
        if (element != CE_ToolBar || !bar || !Piecewise(painter) ||
            (alongX ? r.width() : r.height()) <= 2 * kBarMargin + 1) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        DrawStretched(*painter, r, kBarMargin, alongX, !alongX, [&](QPainter &p, const QRect &piece) {
            QStyleOptionToolBar small(*bar);
            small.rect = piece;
            QProxyStyle::drawControl(element, &small, &p, widget);
        });
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameTabWidget && option && painter)
            DrawInTiles(*painter, option->rect, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QIcon standardIcon(StandardPixmap sp, const QStyleOption *option, const QWidget *widget) const override
    {
        for (const TIconFiles &files : IconFiles) {
            if (files.pixmap != sp)
                continue;
            const bool rtl = sp == SP_ToolBarHorizontalExtensionButton && QGuiApplication::isRightToLeft();
            QList<TPictureFilesEngine::TPicture> pictures;
            for (const QSize &size : files.sizes) {
                const QString tail = QString::number(size.width()) + QStringLiteral(".png");
                const QString off = QString::fromLatin1(files.off) + (rtl ? QStringLiteral("rtl-") : QString()) + tail;
                if (!PictureExists(off))
                    return QProxyStyle::standardIcon(sp, option, widget); // another Qt: its own way
                pictures.push_back({size, QIcon::Off, off});
                if (files.on)
                    pictures.push_back({size, QIcon::On, QString::fromLatin1(files.on) + tail});
            }
            return QIcon(new TPictureFilesEngine(std::move(pictures)));
        }
        return QProxyStyle::standardIcon(sp, option, widget);
    }
};

} // namespace

QStyle *NewShellStyle(const QString &base)
{
    return new TShellStyle(base);
}

void InstallShellStyle()
{
    QApplication::setStyle(NewShellStyle(QApplication::style()->name()));
}

#include "shell/ShellStyle.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QSet>

#include <algorithm>
#include <utility>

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

class TShellStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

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
                if (!QFile::exists(Pictures + off))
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

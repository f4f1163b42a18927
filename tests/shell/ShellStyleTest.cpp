// The program's style gives the icons it reads itself as the style it wraps
// gives them: the same pixels at every size, those of its pictures and those
// between and beyond them, enabled and disabled, whatever size was asked first
// (the program's icons read a picture only when a size needs it).
#include <gtest/gtest.h>

#include "shell/ShellStyle.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QImage>
#include <QLinearGradient>
#include <QMetaEnum>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QStyleOptionToolBar>
#include <QToolBar>

#include <functional>
#include <memory>

TEST(ShellStyle, IconsReadWithoutPluginsMatchTheWrappedStyle)
{
    const QString name = QApplication::style()->name();
    const std::unique_ptr<QStyle> own(NewShellStyle(name));
    const std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    ASSERT_TRUE(base);
    for (const QStyle::StandardPixmap sp :
         {QStyle::SP_DirIcon, QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton,
          QStyle::SP_DialogCloseButton, QStyle::SP_DialogResetButton, QStyle::SP_DialogSaveButton,
          QStyle::SP_DialogOpenButton, QStyle::SP_DialogDiscardButton, QStyle::SP_DialogApplyButton,
          QStyle::SP_TrashIcon}) {
        SCOPED_TRACE(QMetaEnum::fromType<QStyle::StandardPixmap>().valueToKey(sp));
        const QIcon theirs = base->standardIcon(sp);
        ASSERT_FALSE(theirs.availableSizes().isEmpty());
        QList<QSize> sizes = theirs.availableSizes();
        for (const int side : {12, 20, 24, 40, 64, 256})
            sizes << QSize(side, side);
        const QList<QSize> backwards(sizes.crbegin(), sizes.crend());
        // Asked in two orders, each of a fresh icon: what was read before must not change an answer.
        for (const QList<QSize> &order : {sizes, backwards}) {
            const QIcon mine = own->standardIcon(sp);
            for (const QIcon::State state : {QIcon::Off, QIcon::On})
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                    for (const QSize &size : order) {
                        const auto image = [&](const QIcon &icon) {
                            return icon.pixmap(size, mode, state).toImage().convertToFormat(
                                QImage::Format_ARGB32_Premultiplied);
                        };
                        EXPECT_EQ(image(mine), image(theirs))
                            << size.width() << " state " << int(state) << " mode " << int(mode);
                        EXPECT_EQ(mine.actualSize(size, mode, state), theirs.actualSize(size, mode, state));
                    }
        }
    }
}

namespace {

// A background of many colours, so that a picture's translucent pixels must
// blend with it as the wrapped style's do.
QImage Background(QSize size, QImage::Format format)
{
    QImage image(size, format);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x40, 0x80, 0xC0));
    g.setColorAt(1, QColor(0xE0, 0x60, 0x20));
    p.fillRect(image.rect(), g);
    return image;
}

// What style draws through paint over that background.
QImage Drawn(const QStyle &style, QSize size, QImage::Format format,
             const std::function<void(const QStyle &, QPainter &)> &paint)
{
    QImage image = Background(size, format);
    QPainter p(&image);
    paint(style, p);
    return image;
}

} // namespace

// The program's style lays a tool bar's background along the bar from a
// short piece, and draws a tab page's frame in tiles: the same pixels as the
// wrapped style drawing them whole, for every side of the window and place
// among the bars, every tab position, on both kinds of window image, over
// any background; and as the window's tab widgets paint themselves.
TEST(ShellStyle, ToolBarsAndTabPageFramesAreTheWrappedStylesPixelForPixel)
{
    const QString name = QApplication::style()->name();
    const std::unique_ptr<QStyle> own(NewShellStyle(name));
    const std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    ASSERT_TRUE(base);
    QMainWindow window;
    QToolBar *bar = window.addToolBar("Tools");
    QTabWidget tabs;
    tabs.addTab(new QWidget, "Page");
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(format);
        for (const Qt::ToolBarArea area :
             {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea})
            for (const auto position : {QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle,
                                        QStyleOptionToolBar::End, QStyleOptionToolBar::OnlyOne})
                for (const int length : {12, 100, 1100}) {
                    SCOPED_TRACE(QString("tool bar: area %1 position %2 length %3")
                                     .arg(int(area))
                                     .arg(int(position))
                                     .arg(length)
                                     .toStdString());
                    const bool alongX = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
                    QStyleOptionToolBar option;
                    option.initFrom(bar);
                    option.toolBarArea = area;
                    option.positionOfLine = position;
                    option.state = alongX ? (option.state | QStyle::State_Horizontal)
                                          : (option.state & ~QStyle::State_Horizontal);
                    option.rect = alongX ? QRect(3, 2, length, 31) : QRect(2, 3, 31, length);
                    const QSize size = alongX ? QSize(length + 8, 38) : QSize(38, length + 8);
                    const auto paint = [&](const QStyle &style, QPainter &p) {
                        style.drawControl(QStyle::CE_ToolBar, &option, &p, bar);
                    };
                    const QImage theirs = Drawn(*base, size, format, paint);
                    EXPECT_EQ(Drawn(*own, size, format, paint), theirs);
                    EXPECT_NE(theirs, Background(size, format)); // the bar draws something
                }

        for (const QTabBar::Shape shape : {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                           QTabBar::RoundedEast, QTabBar::TriangularNorth})
            for (const QSize frame : {QSize(14, 12), QSize(40, 30), QSize(300, 200), QSize(900, 420)}) {
                SCOPED_TRACE(QString("tab frame: shape %1 size %2 x %3")
                                 .arg(int(shape))
                                 .arg(frame.width())
                                 .arg(frame.height())
                                 .toStdString());
                QStyleOptionTabWidgetFrame option;
                option.initFrom(&tabs);
                option.shape = shape;
                option.tabBarSize = QSize(60, 24);
                option.rect = QRect(QPoint(5, 4), frame);
                const QSize size = frame + QSize(10, 8);
                const auto paint = [&](const QStyle &style, QPainter &p) {
                    style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &p, &tabs);
                };
                const QImage theirs = Drawn(*base, size, format, paint);
                EXPECT_EQ(Drawn(*own, size, format, paint), theirs);
                EXPECT_NE(theirs, Background(size, format)); // the frame draws something
            }

        // As the window's tab widgets paint themselves, with their tab bar shown and hidden.
        for (const bool hidden : {false, true})
            for (const QSize size : {QSize(60, 50), QSize(220, 640)}) {
                SCOPED_TRACE(QString("tab widget: bar hidden %1, %2 x %3")
                                 .arg(hidden)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toStdString());
                const auto picture = [&](QStyle &style) {
                    QTabWidget widget;
                    widget.setStyle(&style);
                    widget.addTab(new QWidget, "Project");
                    widget.tabBar()->setVisible(!hidden);
                    widget.resize(size);
                    QImage image = Background(size, format);
                    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                    return image;
                };
                EXPECT_EQ(picture(*own), picture(*base));
            }
    }
}

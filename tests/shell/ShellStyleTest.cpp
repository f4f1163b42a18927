// The program's style gives the icons it reads itself as the style it wraps
// gives them: the same pixels at every size, those of its pictures and those
// between and beyond them, enabled and disabled, whatever size was asked first
// (the program's icons read a picture only when a size needs it).
#include <gtest/gtest.h>

#include "shell/ShellStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMetaEnum>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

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

// The program's style gives the icons it reads itself as the style it wraps
// gives them: the same pixels at every size.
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
        const QIcon mine = own->standardIcon(sp);
        const QIcon theirs = base->standardIcon(sp);
        ASSERT_FALSE(theirs.availableSizes().isEmpty());
        for (const QIcon::State state : {QIcon::Off, QIcon::On})
            for (const QSize &size : theirs.availableSizes()) {
                const auto image = [&](const QIcon &icon) {
                    return icon.pixmap(size, QIcon::Normal, state).toImage().convertToFormat(
                        QImage::Format_ARGB32_Premultiplied);
                };
                EXPECT_EQ(image(mine), image(theirs)) << size.width() << " state " << int(state);
            }
    }
}

#include "shell/ShellStyle.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>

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
    int sizes[3];
};

// The pictures QCommonStyle gives these icons, each at the sizes it has
// (a test holds them to the style's own icons, pixel for pixel). Left to the
// style: icons whose pictures are narrower than the size the style gives
// them (Apply, Yes, No), which an icon of pictures alone would scale.
const TIconFiles IconFiles[] = {
    {QStyle::SP_DirIcon, "dirclosed-", "diropen-", {16, 32, 128}},
    {QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h-", nullptr, {8, 16, 32}},
    {QStyle::SP_ToolBarVerticalExtensionButton, "toolbar-ext-v-", nullptr, {5, 10, 20}},
    // The buttons of dialog button boxes, where the platform shows them
    // (the options dialog is made with the window).
    {QStyle::SP_DialogOkButton, "standardbutton-ok-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogCancelButton, "standardbutton-cancel-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogHelpButton, "standardbutton-help-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogCloseButton, "standardbutton-close-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogResetButton, "standardbutton-clear-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogOpenButton, "standardbutton-open-", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogDiscardButton, "standardbutton-delete-", nullptr, {16, 32, 128}},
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
            QIcon icon;
            for (const int size : files.sizes) {
                const QString tail = QString::number(size) + QStringLiteral(".png");
                const QString off = QString::fromLatin1(files.off) + (rtl ? QStringLiteral("rtl-") : QString()) + tail;
                if (!QFile::exists(Pictures + off))
                    return QProxyStyle::standardIcon(sp, option, widget); // another Qt: its own way
                icon.addPixmap(ReadPng(off), QIcon::Normal, QIcon::Off);
                if (files.on)
                    icon.addPixmap(ReadPng(QString::fromLatin1(files.on) + tail), QIcon::Normal, QIcon::On);
            }
            return icon;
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

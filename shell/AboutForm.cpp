/*
 * Builds the About dialog with a painted emblem, fixed text lines and two link labels. Each label
 * carries its target in a property; activating it runs URLClick or EMAILClick, which read the
 * property back and pass it to the desktop. ShowAbout creates the dialog for one modal showing.
 */
#include "shell/AboutForm.h"

#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPixmap Emblem()
{
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2E, 0x6D, 0xB4), 3));
    p.drawEllipse(QRectF(6, 6, 60, 60));
    p.setPen(QPen(QColor(0x2E, 0x6D, 0xB4), 1.5));
    // Both inner circles and the two arcs meet the outer circle at its right end, (66, 36).
    p.drawEllipse(QRectF(36, 21, 30, 30));
    p.drawEllipse(QRectF(51, 28.5, 15, 15));
    p.drawLine(QPointF(6, 36), QPointF(66, 36));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. This
    // arc runs from (36, 6) down to (66, 36), a quarter of a circle centred at (66, 6); the next
    // mirrors it below the line.
    p.drawArc(QRectF(36, -24, 60, 60), 180 * 16, 90 * 16);
    p.drawArc(QRectF(36, 36, 60, 60), 90 * 16, 90 * 16);
    return pm;
}

QLabel *Link(const QString &text)
{
    // The "#" target only makes the text a link, so that activating it emits linkActivated; the
    // handlers take the real address from the property. The text is escaped because the label
    // shows it as HTML.
    auto *l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    l->setProperty("address", text);
    l->setCursor(Qt::PointingHandCursor);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

} // namespace

TAboutform::TAboutform(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Trellin"));
    auto *picture = new QLabel;
    picture->setPixmap(Emblem());
    auto *grid = new QGridLayout;
    grid->addWidget(picture, 0, 0, 4, 1, Qt::AlignTop);
    auto *title = new QLabel(QStringLiteral("<b>Trellin3</b>"));
    grid->addWidget(title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version 3.0")), 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("For Control, Measurement and RF software")), 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Measurement Data Extraction and Analysis")), 3, 1, 1, 2);
    URL = Link(QStringLiteral("https://www.vorn-rf.example/trellin"));
    URL->setObjectName(QStringLiteral("URL"));
    EMAIL = Link(QStringLiteral("support@vorn-rf.example"));
    EMAIL->setObjectName(QStringLiteral("EMAIL"));
    grid->addWidget(new QLabel(QStringLiteral("URL:")), 4, 1);
    grid->addWidget(URL, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("EMAIL:")), 5, 1);
    grid->addWidget(EMAIL, 5, 2);
    connect(URL, &QLabel::linkActivated, this, [this] { URLClick(); });
    connect(EMAIL, &QLabel::linkActivated, this, [this] { EMAILClick(); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    // Adding the grid to the dialog's own layout gives its labels the dialog as parent, which then
    // frees them.
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Holds the dialog at its size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutform::URLClick()
{
    // The desktop opens the address itself; no command line is built from it.
    if (!QDesktopServices::openUrl(QUrl(URL->property("address").toString())))
        UserPrompt().Show(TPromptKind::Error, QStringLiteral("Couldn't launch default browser"));
}

void TAboutform::EMAILClick()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + EMAIL->property("address").toString()));
}

void ShowAbout(QWidget *parent)
{
    TAboutform about(parent);
    ExecModal(about);
}

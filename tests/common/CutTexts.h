#pragma once
// The texts of a window that a user sees cut: labels, buttons and check
// boxes narrower than their text, fields narrower than what they hold, table
// cells narrower than their text. Each as "what: text" for the failure line.

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>

inline QStringList CutTexts(const QWidget &top)
{
    QStringList cut;
    for (const QLabel *l : top.findChildren<QLabel *>())
        if (l->isVisibleTo(&top) && !l->wordWrap() && !l->text().isEmpty() && l->width() < l->sizeHint().width())
            cut << "label: " + l->text();
    for (const QAbstractButton *b : top.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&top) && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            cut << "button: " + b->text();
    for (const QLineEdit *e : top.findChildren<QLineEdit *>()) {
        // The frame and the field's own text margins take about 8 pixels.
        if (e->isVisibleTo(&top) && e->width() < e->fontMetrics().horizontalAdvance(e->text()) + 8)
            cut << "field: " + e->text();
    }
    for (const QTableWidget *t : top.findChildren<QTableWidget *>()) {
        if (!t->isVisibleTo(&top))
            continue;
        const QFontMetrics fm(t->font());
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c))
                continue;
            // A cell draws its text inside a margin of about 3 pixels each side.
            const int room = t->columnWidth(c) - 6;
            if (const QTableWidgetItem *h = t->horizontalHeaderItem(c))
                if (QFontMetrics(t->horizontalHeader()->font()).horizontalAdvance(h->text()) > room)
                    cut << "header: " + h->text();
            for (int r = 0; r < t->rowCount(); ++r)
                if (const QTableWidgetItem *i = t->item(r, c))
                    if (fm.horizontalAdvance(i->text()) > room)
                        cut << "cell: " + i->text();
        }
    }
    return cut;
}

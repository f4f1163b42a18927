#pragma once
// A printed PDF read back as a reader sees it: the words with their boxes
// (poppler's pdftotext -bbox), and from the pages' own drawing operators the
// width on paper of every stroked line and the pictures the pages place.

#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

struct TPdfWord {
    QString Text;
    QRectF Box; // points, from the page's top-left corner
};

struct TPdfPage {
    QSizeF Size; // points
    std::vector<TPdfWord> Words;
    std::vector<double> StrokeWidthsMm; // every stroke, in millimetres on paper
    std::vector<QSize> Images;          // pixel sizes of the pictures placed
    int HairlineFills = 0; // fills over 1 mm long and under 0.1 mm thick: lines drawn too thin
};

struct TPdfDocument {
    qint64 Bytes = 0;
    std::vector<TPdfPage> Pages;
    QString Error; // empty when read

    // Words of a page equal to a text.
    std::vector<TPdfWord> Find(int page, const QString &text) const;
    // The smallest word height and stroke width of a page (0 when none).
    double SmallestWordHeight(int page) const;
    double ThinnestStrokeMm(int page) const;
};

TPdfDocument ReadPdf(const QString &file);

// The page rendered by poppler's pdftoppm at that size, for comparing with
// what a window shows; a null image when it cannot.
class QImage;
QImage RenderPdfPage(const QString &file, int page, QSize size);

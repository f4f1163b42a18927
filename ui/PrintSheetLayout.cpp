/*
 * Divides a sheet into equal plots in whole pixels, finds the plot under a point, and fits the
 * sheet's picture into a window. SheetFrameAt relies on the margin and count that SheetLayout
 * stored, and numbers the frames in the same order, row by row.
 */
#include "ui/PrintSheetLayout.h"

#include <cmath>

TSheetLayout SheetLayout(QSize sheet, int count, int marginPercent, int paddingPercent)
{
    TSheetLayout l;
    l.Sheet = sheet;
    l.Count = count == 2 || count == 4 ? count : 1;
    const int w = sheet.width(), h = sheet.height();
    // Both come from the height, also across the sheet. On 800 x 1000 with 10% and 4%, m is 50 and
    // p is 10; four plots are 340 x 440, the right column starts at 410 and ends at 750, which
    // leaves 50.
    const int m = h * marginPercent / 200;
    const int p = h * paddingPercent / 400;
    l.Margin = m;
    l.Padding = p;
    switch (l.Count) {
    case 1:
        l.Plot = {w - 2 * m, h - 2 * m};
        l.Frames[0] = {m, m};
        break;
    case 2:
        l.Plot = {w - 2 * m, (h - 2 * m) / 2 - p};
        l.Frames[0] = {m, m};
        l.Frames[1] = {m, h / 2 + p};
        break;
    default:
        l.Plot = {(w - 2 * m) / 2 - p, (h - 2 * m) / 2 - p};
        l.Frames[0] = {m, m};
        l.Frames[1] = {w / 2 + p, m};
        l.Frames[2] = {m, h / 2 + p};
        l.Frames[3] = {w / 2 + p, h / 2 + p};
        break;
    }
    return l;
}

int SheetFrameAt(const TSheetLayout &l, QPoint pt)
{
    const int w = l.Sheet.width(), h = l.Sheet.height(), m = l.Margin;
    // The comparisons are strict, so a point exactly on a margin line gives 0.
    if (!(pt.x() > m && pt.x() < w - m && pt.y() > m && pt.y() < h - m))
        return 0;
    const bool lower = pt.y() >= h / 2;
    const bool right = pt.x() >= w / 2;
    switch (l.Count) {
    case 1:
        return 1;
    case 2:
        return lower ? 2 : 1;
    default:
        return lower ? (right ? 4 : 3) : (right ? 2 : 1);
    }
}

QRect SheetPictureRect(QSize client, int toolbarHeight, double pageRatio, bool landscape)
{
    const double r = pageRatio > 0 ? (pageRatio < 1 ? 1 / pageRatio : pageRatio) : 1.5;
    const int available = client.height() - toolbarHeight - 20;
    const int across = client.width() - 10;
    int w = 0, h = 0;
    if (landscape) {
        w = across;
        h = int(std::lround(w / r));
        // With 300 available, 600 across and a ratio of 1.5, h would be 400, so the sheet becomes
        // 450 x 300.
        if (h > available) {
            h = available;
            w = int(std::lround(r * available));
        }
    } else {
        h = available;
        w = int(std::lround(available / r));
        // A tall, narrow window: the width bounds the upright sheet.
        if (w > across) {
            w = across;
            h = int(std::lround(w * r));
        }
    }
    // A window smaller than its tool bar and borders gives an empty rectangle, not a negative one.
    w = qMax(w, 0);
    h = qMax(h, 0);
    const int top = (client.height() - toolbarHeight - h) / 2 + toolbarHeight;
    const int left = (client.width() - w) / 2;
    return {left, top, w, h};
}

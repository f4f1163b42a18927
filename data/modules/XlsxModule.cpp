// The workbook module: the one user of libxlsxwriter (which brings the
// crypto library along), a library of the program folder loaded with the
// first workbook written (data/XlsxBook.h).
#include "data/XlsxBook.h"

#include <xlsxwriter.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

namespace {

// The most characters a spreadsheet cell holds.
constexpr qsizetype MaxCellText = 32767;

// The characters a cell shows, for the width of its column.
int ShownWidth(const TSheetCell &c)
{
    if (!c.IsNumber)
        return int(c.Text.size());
    return std::isfinite(c.Number) ? int(QString::number(c.Number, 'g', 10).size()) : 0;
}

} // namespace

extern "C" Q_DECL_EXPORT const char *TrellinWriteXlsx(const char *path, const TSheetCell *cells, std::size_t count,
                                                      const char *sheetName)
{
    lxw_workbook *book = workbook_new(path);
    if (!book)
        return "the file cannot be created";
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName);
    std::map<int, int> widths;
    lxw_error err = LXW_NO_ERROR;
    for (const TSheetCell &c : std::span(cells, count)) {
        if (c.Row < 1 || c.Col < 1 || c.Row > LXW_ROW_MAX || c.Col > LXW_COL_MAX)
            continue;
        const auto row = lxw_row_t(c.Row - 1);
        const auto col = lxw_col_t(c.Col - 1);
        if (c.IsNumber) {
            if (std::isfinite(c.Number))
                err = worksheet_write_number(sheet, row, col, c.Number, nullptr);
        } else if (!c.Text.isEmpty()) {
            const QByteArray text = c.Text.left(MaxCellText).toUtf8();
            err = worksheet_write_string(sheet, row, col, text.constData(), nullptr);
        }
        if (err != LXW_NO_ERROR)
            break;
        int &w = widths[c.Col];
        w = std::max(w, ShownWidth(c));
    }
    for (const auto &[col, w] : widths)
        if (err == LXW_NO_ERROR && w > 0)
            err = worksheet_set_column(sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), std::min(w + 2, 80), nullptr);
    const lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR)
        err = closed;
    return err == LXW_NO_ERROR ? nullptr : lxw_strerror(err);
}

// The entry point's type is the one the program calls.
[[maybe_unused]] static constexpr TWriteXlsxEntry CheckedEntry = &TrellinWriteXlsx;

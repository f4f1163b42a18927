// A code module file (".cmf") opened on a code page as File > Open does,
// compiled, given a breakpoint and edited as a user would: byte 0 picks the
// line (from 1) that gets the breakpoint, a line break and then loses it;
// the rest is the file. After each edit the page compiles again and shows
// its symbols. Whatever the file, the page reads it or says it cannot.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "scriptlang/ValueHeap.h"
#include "automation/CodeFrame.h"
#include "numeric/Errors.h"

#include <QTextBlock>
#include <QTextCursor>

int FuzzCodeModule(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    qelt::TValueHeap &heap = qelt::Heap();
    heap.Clear();
    heap.SetLimit(std::size_t{16} << 20);
    const QString fn = fuzz::InputFile(data + 1, size - 1, QStringLiteral(".cmf"));
    {
        TCodeFrame page(nullptr, QStringLiteral("fuzz"));
        bool opened = false;
        try {
            opened = page.Openfile(fn);
        } catch (const ETrellinError &) {
        }
        if (opened) {
            fuzz::Require(page.Module() != nullptr, "an opened module is the page's");
            page.Compile();
            const int line = data[0] % (page.Editor()->document()->blockCount() + 1) + 1;
            page.ToggleBreakpoint(line);
            const QTextBlock block = page.Editor()->document()->findBlockByNumber(line - 1);
            if (block.isValid()) {
                QTextCursor cursor(block);
                cursor.insertText(QStringLiteral("\n"));
                page.Compile();
                cursor.movePosition(QTextCursor::StartOfBlock);
                cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            page.Compile();
            page.Symbols().Refresh();
        }
    }
    heap.Clear();
    heap.SetLimit(std::size_t{1} << 30);
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzCodeModule)

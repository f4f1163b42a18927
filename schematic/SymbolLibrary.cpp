#include "schematic/SymbolLibrary.h"

#include "numeric/Errors.h"
#include "platform/WholeFile.h"
#include "shell/TraceLists.h"

#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <string>

namespace {

void Split(const QString &line, QString &keyword, QString &rest)
{
    qsizetype end = line.indexOf(QLatin1Char('='));
    if (end < 0)
        end = line.indexOf(QRegularExpression(QStringLiteral("[ \\t]")));
    keyword = (end < 0 ? line : line.left(end)).trimmed().toUpper();
    rest = end < 0 ? QString() : line.mid(end + 1).trimmed();
}

double Number(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

void TdrawLibrary::LoadFromfile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ETrellinError("Cannot open file \"" + fileName.toStdString() + "\"");
    QStringList lines;
    const QString text = QString::fromUtf8(ReadWholeDevice(f, MaxSettingsFileSize, fileName, "a symbol library"));
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString t = raw.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('!')))
            lines << t;
    }
    std::vector<std::unique_ptr<TLibItem>> items;
    QString keyword, rest;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Split(lines[i], keyword, rest);
        if (keyword == QLatin1String("END"))
            break;
        if (keyword == QLatin1String("NAME")) {
            FName = rest;
        } else if (keyword == QLatin1String("SYMBOL") || keyword == QLatin1String("ITEM")) {
            auto item = std::make_unique<TLibItem>();
            item->Name = QString(rest).remove(QLatin1Char('"'));
            int depth = 0; // object blocks inside the symbol, each closed by its own End
            for (++i; i < lines.size(); ++i) {
                Split(lines[i], keyword, rest);
                if (keyword == QLatin1String("END")) {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (keyword == QLatin1String("OBJECT")) {
                    ++depth;
                } else if (depth == 0 && keyword == QLatin1String("SIZE")) {
                    const QStringList v = SplitFields(rest);
                    item->Width = Number(v.value(0));
                    item->Height = Number(v.value(1));
                } else if (depth == 0 && keyword == QLatin1String("NODE")) {
                    const QStringList v = SplitFields(rest);
                    item->Nodes.emplace_back(Number(v.value(0)), Number(v.value(1)));
                }
            }
            items.push_back(std::move(item));
        }
    }
    FItems = std::move(items);
}

const TLibItem *TdrawLibrary::FindItem(const QString &name) const
{
    const TLibItem *found = nullptr;
    for (const auto &item : FItems)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            found = item.get();
    return found;
}

TdrawLibrary &SymbolLibrary()
{
    static TdrawLibrary library;
    return library;
}

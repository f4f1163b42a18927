#include "platform/FileMasks.h"

#include <QDir>

namespace {

QRegularExpression Pattern(const QString &glob)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                              QRegularExpression::CaseInsensitiveOption);
}

bool AnyMatch(const std::vector<QRegularExpression> &patterns, const QString &name)
{
    for (const QRegularExpression &p : patterns)
        if (p.match(name).hasMatch())
            return true;
    return false;
}

} // namespace

TNameMask::TNameMask(const QString &text, bool withExclusions)
{
    QString mask = text;
    if (withExclusions) {
        const QStringList parts = text.split(QLatin1Char('-'));
        mask = parts.front();
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (const QString p = parts[i].trimmed(); !p.isEmpty())
                FExclude.push_back(Pattern(p));
    }
    mask = mask.trimmed();
    if (!mask.isEmpty())
        FInclude.push_back(Pattern(mask));
}

bool TNameMask::Accepts(const QString &name) const
{
    if (!FInclude.empty() && !AnyMatch(FInclude, name))
        return false;
    return !AnyMatch(FExclude, name);
}

namespace {

// Depth first, the folder's files before its sub-folders'.
void Walk(const QString &path, int depth, bool subFolders, const TWalkLimits &limits, int &files, TFolderWalk &out)
{
    if (!out.Truncated.isEmpty())
        return;
    const QDir dir(path);
    TFolderWalk::TFolder folder{path, {}};
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (files >= limits.MaxFiles) {
            out.Truncated = QStringLiteral("the search stopped after %1 files").arg(limits.MaxFiles);
            break;
        }
        ++files;
        folder.Files << dir.filePath(name);
    }
    out.Folders.push_back(std::move(folder));
    if (!subFolders || !out.Truncated.isEmpty())
        return;
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    if (!subs.isEmpty() && depth >= limits.MaxDepth) {
        out.Truncated = QStringLiteral("the search stopped at a folder depth of %1").arg(limits.MaxDepth);
        return;
    }
    for (const QString &name : subs)
        Walk(dir.filePath(name), depth + 1, true, limits, files, out);
}

} // namespace

TFolderWalk TFolderWalk::Run(const QString &folder, bool subFolders, const TWalkLimits &limits)
{
    TFolderWalk out;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return out;
    int files = 0;
    Walk(QDir::cleanPath(folder), 0, subFolders, limits, files, out);
    return out;
}

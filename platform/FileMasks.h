#pragma once
// File-name masks with exclusions, as the search dialog takes them:
// "*.pmy -old* -tmp*" accepts every XY chart file whose name does not begin
// with old or tmp. Each "-" starts an exclusion that runs to the next "-" or
// the end; what is left, trimmed, is the mask. Patterns use "*", "?" and
// bracketed character sets, compared without regard to case.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

class TNameMask {
public:
    TNameMask() = default;
    // withExclusions false takes the whole text as one mask.
    explicit TNameMask(const QString &text, bool withExclusions = true);

    // An empty mask accepts every name.
    bool Accepts(const QString &name) const;

private:
    std::vector<QRegularExpression> FInclude; // none: every name
    std::vector<QRegularExpression> FExclude;
};

// The limits of a folder walk: a tree deeper or fuller than this is cut
// short, and the walk says so instead of running on.
struct TWalkLimits {
    int MaxDepth = 32;
    int MaxFiles = 100000;
};

// The folder, then (with subFolders) every folder below it in name order,
// depth first, symbolic links not followed, together with the ordinary files
// of each (name order, links not followed). Stops at the limits; Truncated
// then says which was reached.
struct TFolderWalk {
    struct TFolder {
        QString Path;
        QStringList Files; // full paths
    };
    std::vector<TFolder> Folders;
    QString Truncated; // empty when the walk went through the whole tree

    static TFolderWalk Run(const QString &folder, bool subFolders, const TWalkLimits &limits = {});
};

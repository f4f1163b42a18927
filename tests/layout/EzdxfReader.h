#pragma once
// Reads a DXF file with an independent reader (Debian's python3-ezdxf) and
// answers one line per model-space entity: its type, layer and geometry.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

// The python that has ezdxf (Debian's own, where python3-ezdxf installs);
// empty when the machine has none.
inline QString EzdxfPython()
{
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess probe;
    probe.start(python, {"-c", "import ezdxf"});
    return python.isEmpty() || !probe.waitForFinished(60000) || probe.exitCode() != 0 ? QString() : python;
}

// Nothing when the machine has no ezdxf; throws nothing, the caller skips.
inline std::optional<QStringList> ReadWithEzdxf(const QString &fileName, QString &errors)
{
    const QString python = EzdxfPython();
    if (python.isEmpty())
        return std::nullopt;
    const char *reader = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'POLYLINE':
        print(t, e.dxf.layer, e.is_closed, ' '.join('%g,%g' % (v.dxf.location.x, v.dxf.location.y) for v in e.vertices))
    elif t == 'CIRCLE':
        print(t, e.dxf.layer, '%g,%g' % (e.dxf.center.x, e.dxf.center.y), '%g' % e.dxf.radius)
    elif t == 'ELLIPSE':
        print(t, e.dxf.layer, '%g,%g' % (e.dxf.center.x, e.dxf.center.y), '%.3g,%.3g' % (e.dxf.major_axis.x, e.dxf.major_axis.y), '%g' % e.dxf.ratio)
    elif t == 'INSERT':
        print(t, e.dxf.layer, e.dxf.name, '%g,%g' % (e.dxf.insert.x, e.dxf.insert.y), '%g' % e.dxf.rotation, len(list(doc.blocks[e.dxf.name])))
)";
    QProcess p;
    p.start(python, {"-c", reader, fileName});
    p.waitForFinished(60000);
    errors = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0)
        errors += QStringLiteral("\nexit code %1").arg(p.exitCode());
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The header's $INSUNITS as ezdxf reads it; nothing without ezdxf.
inline std::optional<int> ReadUnitsWithEzdxf(const QString &fileName, QString &errors)
{
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess p;
    p.start(python, {"-c", "import sys, ezdxf\nprint(ezdxf.readfile(sys.argv[1]).header.get('$INSUNITS', -1))",
                     fileName});
    if (python.isEmpty() || !p.waitForFinished(60000))
        return std::nullopt;
    errors = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0)
        return errors.contains(QLatin1String("No module named")) ? std::nullopt : std::optional<int>(-2);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt();
}

// Each polyline on the layer as ezdxf places it, those of the blocks that
// inserts place included: one line of "x,y" pairs each. Nothing without ezdxf.
inline std::optional<QStringList> ReadLayerOutlinesWithEzdxf(const QString &fileName, const QString &layer,
                                                             QString &errors)
{
    const QString python = EzdxfPython();
    if (python.isEmpty())
        return std::nullopt;
    const char *reader = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def out(e):
    if e.dxftype() == 'POLYLINE' and e.dxf.layer == sys.argv[2]:
        print(' '.join('%.9g,%.9g' % (v.dxf.location.x, v.dxf.location.y) for v in e.vertices))
for e in doc.modelspace():
    if e.dxftype() == 'INSERT':
        for v in e.virtual_entities():
            out(v)
    else:
        out(e)
)";
    QProcess p;
    p.start(python, {"-c", reader, fileName, layer});
    p.waitForFinished(60000);
    errors = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0)
        errors += QStringLiteral("\nexit code %1").arg(p.exitCode());
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

/*
 * Makes user-defined components and carries them to and from their text block in a project.
 * AddText writes the block; on reading, ReadName takes the name from its first line and Load the
 * rest. The symbol is saved by name only and looked up in the program's library again. A component
 * gets its code module when constructed, so a maker affects only components made after it is
 * installed.
 */
#include "schematic/UserDefComp.h"

#include "data/FileParser.h"
#include "data/SingleQuoted.h"
#include "schematic/SymbolLibrary.h"

namespace {

TcodeModuleMaker &Maker()
{
    static TcodeModuleMaker maker;
    return maker;
}

} // namespace

void SetCodeModuleMaker(TcodeModuleMaker maker)
{
    Maker() = std::move(maker);
}

std::unique_ptr<TcodeModule> MakeCodeModule(const QString &name)
{
    if (Maker())
        return Maker()(name);
    return std::make_unique<TcodeModule>(name);
}

TUserDefComp::TUserDefComp(const QString &nm, int APorts) : Name(nm), PortCount(APorts), Code(MakeCodeModule(nm)) {}

void TUserDefComp::Assign(const TUserDefComp &o)
{
    Name = o.Name;
    RefDesig = o.RefDesig;
    PortCount = o.PortCount;
    IconIndex = o.IconIndex;
    Symbol = o.Symbol;
    Code->Text = o.Code->Text;
}

std::unique_ptr<TUserDefComp> TUserDefComp::clone() const
{
    // The constructor gives the copy a code module of its own; Assign then fills in only its
    // lines.
    auto c = std::make_unique<TUserDefComp>(Name, PortCount);
    c->Assign(*this);
    return c;
}

void TUserDefComp::AddText(QStringList &result, const QString &indent) const
{
    result << indent + "Component=" + SingleQuoted(Name);
    result << indent + "  Desig=" + SingleQuoted(RefDesig);
    result << indent + "  Ports=" + QString::number(PortCount);
    result << indent + "  IconIndex=" + QString::number(IconIndex);
    result << indent + "  Symbol=" + (Symbol ? Symbol->Name() : QString());
    // The count lets Load take the code lines as a block, so one that reads "EndComp" does not end
    // the component.
    result << indent + "  Code=" + QString::number(Code->Text.size());
    result << Code->Text;
    result << indent + "EndComp";
}

QString TUserDefComp::ReadName(TFileParser &f)
{
    return ReadSingleQuoted(f);
}

void TUserDefComp::Load(TFileParser &f)
{
    // Locals start from the present values and are stored after the loop, so a key the block
    // leaves out keeps its value.
    QString desig = RefDesig;
    int ports = PortCount;
    int icon = IconIndex;
    TLibItem *symbol = Symbol;
    QStringList code = Code->Text;
    bool codeRead = false;
    for (;;) {
        const QString key = f.GetLine();
        if (key.isEmpty()) // the end of the text
            RaiseReadError(f.ln, QStringLiteral("The text ends before its \"EndComp\" line."));
        if (key == QLatin1String("ENDCOMP"))
            break;
        if (key == QLatin1String("DESIG")) {
            desig = ReadSingleQuoted(f);
        } else if (key == QLatin1String("PORTS")) {
            ports = f.GetInt();
        } else if (key == QLatin1String("ICONINDEX")) {
            icon = f.GetInt();
        } else if (key == QLatin1String("SYMBOL")) {
            const QString name = TrimLine(f.Line);
            symbol = name.isEmpty() ? nullptr : SymbolLibrary().FindItem(name);
        } else if (key == QLatin1String("CODE")) {
            const int n = f.GetInt();
            // With size 100 and ln 90, a count of 10 passes and 11 is refused before getBlock
            // runs.
            if (n < 0 || n > f.size() - f.ln)
                RaiseReadError(f.ln, QStringLiteral("Code line count %1 is beyond the end of the text.").arg(n));
            // The first "Code" entry replaces the old lines; a further one in the same block adds
            // to them.
            if (!codeRead)
                code.clear();
            codeRead = true;
            code << f.getBlock(n);
        }
    }
    RefDesig = desig;
    PortCount = ports;
    IconIndex = icon;
    Symbol = symbol;
    Code->Text = code;
}

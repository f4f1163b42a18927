/*
 * Reads, holds and writes symbol definitions, each a list of drawing items plus numbered nodes.
 * Parsing is nested: the library, a symbol and an object each have a loop that takes keywords up
 * to its own End. The shared library is read lazily: SetSymbolLibraryFile notes the path, and the
 * next SymbolLibrary call loads it and reports any problem. Code in here that must not trigger
 * that load goes through Library instead.
 */
#include "schematic/SymbolLibrary.h"

#include "data/FileParser.h"
#include "data/LibraryDates.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchematicLog.h"
#include "ui/MessagePane.h"

#include <QFileInfo>

// ---------------------------------------------------------------- TLibItem

TLibItem::~TLibItem() = default;

// Makes a deep copy, handing each copied item and node to this definition. L must be another
// object, because the lists here are emptied before L's are read. Pointers to the former items and
// nodes end here, while RefCount stays as it was.
void TLibItem::Assign(const TLibItem &L)
{
    Fname = L.Fname;
    Fwidth = L.Fwidth;
    Fheight = L.Fheight;
    Fitems.clear();
    for (const auto &item : L.Fitems) {
        auto c = item->Copy();
        c->Fowner = this;
        Fitems.push_back(std::move(c));
    }
    Nodes.clear();
    for (const auto &n : L.Nodes)
        if (n)
            Addnode(n->Copy());
    DataChanged = true;
}

std::unique_ptr<TLibItem> TLibItem::Clone() const
{
    auto c = std::make_unique<TLibItem>();
    c->Assign(*this);
    // Assign does not touch the count, so the clone starts with one use, the caller's, which a
    // single Release gives back.
    c->RefCount = 1;
    return c;
}

TDrawItem *TLibItem::Addobject(std::unique_ptr<TDrawItem> item)
{
    item->Fowner = this;
    Fitems.push_back(std::move(item));
    DataChanged = true;
    return Fitems.back().get();
}

TDrawItem *TLibItem::GetDrawItem(int index) const
{
    return index >= 0 && index < ItemCount() ? Fitems[std::size_t(index)].get() : nullptr;
}

TSchNode *TLibItem::Addnode(std::unique_ptr<TSchNode> node)
{
    // Number 0 asks for the next number after the last slot: with two slots in use the node
    // becomes 3.
    if (node->NodeNum == 0)
        node->NodeNum = NodeCount() + 1;
    // Checked after the numbering, so a node added to a full symbol is refused too, and before
    // Nodes is touched, so a refusal leaves the symbol as it was.
    if (node->NodeNum < 0 || node->NodeNum > MaxSymbolNodes)
        throw ERangeError(("Node number " + std::to_string(node->NodeNum) + " of symbol \"" +
                           Fname.toStdString() + "\" is out of range (1 to " + std::to_string(MaxSymbolNodes) +
                           ")"));
    node->OwnerLib = this;
    node->Iparent = nullptr;
    node->Fdiagram = nullptr;
    // Node n lives in slot n - 1. Adding node 5 to a list of two grows it to five and leaves slots
    // 3 and 4 null, which is why loops over Nodes test each entry.
    const auto slot = std::size_t(node->NodeNum - 1);
    if (Nodes.size() <= slot)
        Nodes.resize(slot + 1);
    // A node already in this slot is destroyed and replaced, so two nodes never share a number.
    Nodes[slot] = std::move(node);
    return Nodes[slot].get();
}

TSchNode *TLibItem::Addnode(const Tvertex &pos)
{
    auto n = std::make_unique<TSchNode>();
    n->SetPos(pos);
    return Addnode(std::move(n));
}

// Numbers start at 1. The result is null for a number out of range and also for a slot left empty.
TSchNode *TLibItem::Node(int n) const
{
    return n >= 1 && n <= NodeCount() ? Nodes[std::size_t(n - 1)].get() : nullptr;
}

void TLibItem::Release()
{
    // A definition's drawing holds drawing items only, so it can never hold a
    // symbol of itself; what is left to check is the count. A count that
    // would go negative is a fault of the caller: say so and keep going.
    if (RefCount <= 0) {
        qCCritical(lcSchematic).noquote() << "Assertion failure (Diagram): symbol definition" << QuoteString(Fname)
                                          << "released more often than it was used";
        RefCount = 0;
        return;
    }
    // Reaching zero destroys nothing here; the definition lives until its owner drops it.
    --RefCount;
}

void TLibItem::Write(QStringList &F, const QString &I) const
{
    F << I + "Symbol=" + Fname;
    F << I + "  Size=" + VertexToStr(Size(), 3);
    const QString J = I + "  ";
    for (const auto &item : Fitems) {
        const TDrawingTool shape = item->Shape();
        F << J + "Object=" + ToolName(shape);
        F << J + "  Pos=" + VertexToStr(item->GetPos(), 3);
        for (int k = 0; k < item->Points.Fsize; ++k)
            F << J + "  Point=" + VertexToStr(item->Points.GetVertex(k), 3);
        if (shape != dTSchNode && shape != dttext) {
            F << J + "  Size=" + VertexToStr(item->GetSize(), 3);
            F << J + "  LineStyle=" + PenToStr(item->Pen());
            if (shape != dtLine && shape != dtBezier)
                F << J + "  FillStyle=" + BrushToStr(item->Brush());
        }
        if (shape == dttext) {
            F << FontToStr(J + "  ", item->Font);
            if (const QStringList *text = item->TextLines())
                for (const QString &line : *text)
                    F << J + "  Text=" + line;
        }
        F << J + "End";
    }
    // The number itself is not written. Read numbers nodes by the order of their lines, so they
    // must go out in slot order.
    for (const auto &n : Nodes)
        if (n) // a slot left empty has no position to write
            F << I + "  Node=" + VertexToStr(n->GetPos(), 3);
    F << I + "End";
}

namespace {

// The next keyword line; the end of the text where an "End" is still due is an error.
QString NextKeyword(TFileParser &F, const QString &what)
{
    const QString nm = F.GetLine();
    // Without this check a truncated file would keep the callers' endless loops running. An empty
    // keyword before the end of the text is passed on, and the callers ignore it like one they do
    // not know.
    if (nm.isEmpty() && F.Eot)
        RaiseReadError(F.ln, "The file ends before the \"End\" of " + what + ".");
    return nm;
}

void ReadLibObject(TFileParser &F, TLibItem &L)
{
    // The item joins the symbol only after its End, so an error halfway leaves no partial item in
    // L.
    auto item = std::make_unique<TDrawItem>(&L);
    const QString shapeName = TrimLine(F.GetWholeLine());
    item->SetShape(ToolFromName(shapeName));
    if (item->Shape() == dttext)
        item->Text();
    const QString what = "object \"" + shapeName + "\" of symbol \"" + L.Name() + "\"";
    for (;;) {
        const QString nm = NextKeyword(F, what);
        if (nm == u"END")
            break;
        if (nm == u"POS") {
            item->SetPos(F.GetVertex());
        } else if (nm == u"SIZE") {
            item->SetSize(F.GetVertex());
        } else if (nm == u"LINESTYLE") {
            F.Getpen(item->Fpen);
        } else if (nm == u"FILLSTYLE") {
            F.GetBrush(item->Fbrush);
        } else if (nm == u"DISABLED") {
            item->SetDisabled(F.GetBool());
        } else if (nm == u"POINT") {
            item->AddPolyLine(F.GetVertex());
        } else if (nm == u"TEXT") {
            item->Text().append(F.GetWholeLine());
        } else if (nm == u"FONT") {
            F.GetFont(item->Font);
        }
    }
    // A line may come without Point entries, described by position and size alone. Position (10,
    // 20) with size (30, 0) gives the end points (10, 20) and (40, 20).
    if (item->Shape() == dtLine && item->Polylength() == 0) {
        item->AddPolyLine(item->GetPos());
        item->AddPolyLine(item->GetPos() + item->GetSize());
    }
    item->DataChanged = false;
    L.Fitems.push_back(std::move(item));
}

} // namespace

// The caller has already taken the Symbol or Item keyword, so reading starts at the name. Items
// and nodes are added to what is there, so this expects a new definition.
void TLibItem::Read(TFileParser &F)
{
    Fname = UnquoteString(F.GetWholeLine());
    const QString what = "symbol \"" + Fname + "\"";
    for (;;) {
        const QString nm = NextKeyword(F, what);
        if (nm == u"END")
            break;
        if (nm == u"SIZE") {
            Fwidth = float(F.GetFloat());
            Fheight = float(F.GetFloat());
        } else if (nm == u"OBJECT") {
            ReadLibObject(F, *this);
        } else if (nm == u"NODE") {
            Addnode(F.GetVertex());
        }
    }
    DataChanged = false;
}

// ---------------------------------------------------------------- TdrawLibrary

void TdrawLibrary::SetName(const QString &n)
{
    Fname = n;
    DataChanged = true;
}

void TdrawLibrary::LoadFromfile(const QString &FileName)
{
    TFileParser F(FileName);
    // Everything is collected in locals first, so a read error leaves the library's present
    // contents untouched.
    std::vector<std::unique_ptr<TLibItem>> items;
    QString name;
    QDateTime created;
    QDateTime modified;
    try {
        for (;;) {
            const QString nm = NextKeyword(F, QStringLiteral("the library"));
            if (nm == u"END")
                break;
            // Both keywords open a definition, though Write produces only Symbol.
            if (nm == u"ITEM" || nm == u"SYMBOL") {
                auto item = std::make_unique<TLibItem>();
                item->Read(F);
                items.push_back(std::move(item));
            } else if (nm == u"NAME") {
                name = TrimLine(F.GetWholeLine());
            } else if (nm == u"CREATED") {
                created = ReadLibraryDate(F.GetWholeLine());
            } else if (nm == u"MODIFIED") {
                modified = ReadLibraryDate(F.GetWholeLine());
            }
        }
    } catch (const ETrellinError &e) {
        throw ReadErrorOf(e, FileName, F.ln);
    }
    // This destroys the former definitions, so pointers obtained from FindItem or GetItem before a
    // load are no longer valid.
    FItems = std::move(items);
    Fname = name;
    Created = created;
    Modified = modified;
    Filename = FileName;
    DataChanged = false;
}

void TdrawLibrary::SaveTofile(const QString &FileName)
{
    QStringList F;
    F << QStringLiteral("!Schematic symbol library");
    F << "Name=" + Fname;
    F << "Created=" + WriteLibraryDate(Created);
    F << "Modified=" + WriteLibraryDate(Modified);
    for (const auto &item : FItems)
        item->Write(F, QString());
    F << QStringLiteral("End");
    // The change flags are cleared only after this returns, so a write that throws leaves the
    // library still marked as changed.
    WriteTextLines(FileName, F);
    Filename = FileName;
    DataChanged = false;
    // What was saved is no longer a change.
    for (const auto &item : FItems)
        item->DataChanged = false;
}

// The search ignores case and runs to the end, so among equal names the last one wins: with "Res"
// and then "RES" in the list, "res" finds the second.
TLibItem *TdrawLibrary::FindItem(const QString &name) const
{
    TLibItem *found = nullptr;
    for (const auto &item : FItems)
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            found = item.get();
    return found;
}

TLibItem *TdrawLibrary::GetItem(int index) const
{
    return index >= 0 && index < ItemCount() ? FItems[std::size_t(index)].get() : nullptr;
}

namespace {

[[noreturn]] void RaiseListIndex(int index)
{
    throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

// An index out of range, such as -1, appends the item, whereas Insert and Extract throw. A
// definition that gets replaced is destroyed.
void TdrawLibrary::SetItem(int index, std::unique_ptr<TLibItem> item)
{
    if (index >= 0 && index < ItemCount())
        FItems[std::size_t(index)] = std::move(item);
    else
        FItems.push_back(std::move(item));
}

TLibItem *TdrawLibrary::AddItem(std::unique_ptr<TLibItem> item)
{
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TLibItem *TdrawLibrary::Insert(int index, std::unique_ptr<TLibItem> item)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > ItemCount())
        RaiseListIndex(index);
    return FItems.insert(FItems.begin() + index, std::move(item))->get();
}

// Ownership passes to the caller, and later definitions move down by one index.
std::unique_ptr<TLibItem> TdrawLibrary::Extract(int index)
{
    if (index < 0 || index >= ItemCount())
        RaiseListIndex(index);
    auto item = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return item;
}

void TdrawLibrary::DeleteItem(int index)
{
    // The returned owner is dropped at once, which destroys the definition.
    Extract(index);
}

bool TdrawLibrary::Changed() const
{
    for (const auto &item : FItems)
        if (item->DataChanged)
            return true;
    return false;
}

namespace {

TdrawLibrary &Library()
{
    static TdrawLibrary library;
    return library;
}

// The file named at start-up and not read yet.
QString &PendingFile()
{
    static QString file;
    return file;
}

} // namespace

TdrawLibrary &SymbolLibrary()
{
    if (!PendingFile().isEmpty()) {
        // A copy is needed: LoadSymbolLibrary takes its argument by reference and clears
        // PendingFile first, which would empty the very name it is about to open.
        const QString file = PendingFile();
        const QString problem = LoadSymbolLibrary(file);
        if (!problem.isEmpty()) {
            UserPrompt().Show(TPromptKind::Error, problem);
            AddErrorLine(problem);
        }
    }
    return Library();
}

QString SetSymbolLibraryFile(const QString &FileName)
{
    // A missing file is reported at once through the return value; errors inside an existing file
    // surface only at the first use of the library.
    if (!QFileInfo::exists(FileName))
        return LoadSymbolLibrary(FileName);
    Library().clear();
    PendingFile() = FileName;
    return {};
}

QString LoadSymbolLibrary(const QString &FileName)
{
    // Cleared before reading, so a file that fails is not tried and reported again at each
    // SymbolLibrary call.
    PendingFile().clear();
    TdrawLibrary &library = Library();
    if (!QFileInfo::exists(FileName)) {
        library.clear();
        return "Unable to locate startup file \"" + FileName + "\": the schematic editor has no symbols.";
    }
    try {
        library.LoadFromfile(FileName);
        return {};
    } catch (const ETrellinError &e) {
        // LoadFromfile keeps the former contents when it fails, so they are dropped here to match
        // the message.
        library.clear();
        return QString::fromStdString(e.what()) + "\nThe schematic editor has no symbols.";
    }
}

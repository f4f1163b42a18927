#pragma once
// Symbol definitions and the symbol library. A definition (TLibItem) is a
// symbol's drawing, size and pins; placed symbols share one by reference
// count. The program-wide library is the program folder's "Circuit.vlb",
// read when first needed; each diagram keeps its own copies of the
// definitions its symbols use.
//
// The library file is keyword text (read with data/'s TFileParser):
//   !Schematic symbol library
//   Name=<library name>
//   Created=<dd/mm/yyyy hh:nn:ss>  Modified=<...>   (time left out at midnight)
//   Symbol=<name>                  one block per definition
//     Size=<width>,<height>
//     Object=<shape>               one block per drawing item
//       Pos=x,y  Point=x,y ...  Size=w,h  LineStyle=colour,style,width
//       FillStyle=colour,style  Font=name,colour,size,style  Text=<line> ...
//     End
//     Node=x,y                     the pins in order
//   End
//   End

#include "schematic/DrawItem.h"

#include <QDateTime>

class TFileParser;

// Node numbers above this are refused: a pin number sizes the pin array.
inline constexpr int MaxSymbolNodes = 1000;

class TLibItem {
public:
    TLibItem() = default;
    ~TLibItem();
    TLibItem(const TLibItem &) = delete;
    TLibItem &operator=(const TLibItem &) = delete;

    QString Fname;
    float Fwidth = 0;
    float Fheight = 0;
    int RefCount = 0; // placed symbols that use the definition
    bool DataChanged = false;
    // Pins by node number - 1; a slot may be empty where numbers skip.
    std::vector<std::unique_ptr<TSchNode>> Nodes;
    // The drawing, in painting order.
    std::vector<std::unique_ptr<TDrawItem>> Fitems;

    const QString &Name() const { return Fname; }
    void SetName(const QString &n) { Fname = n; }
    double Width() const { return Fwidth; }
    double Height() const { return Fheight; }
    Tvertex Size() const { return {Fwidth, Fheight}; }

    // Name, size, clones of the drawing and copies of the pins; marks DataChanged.
    void Assign(const TLibItem &L);
    // A new definition assigned from this one, with RefCount 1.
    std::unique_ptr<TLibItem> Clone() const;
    TDrawItem *Addobject(std::unique_ptr<TDrawItem> item);
    int ItemCount() const { return int(Fitems.size()); }
    TDrawItem *GetDrawItem(int index) const;
    // Stores the pin in slot NodeNum - 1, growing the array; a pin numbered 0
    // gets the next number. Raises ERangeError for a number above MaxSymbolNodes.
    TSchNode *Addnode(std::unique_ptr<TSchNode> node);
    TSchNode *Addnode(const Tvertex &pos);
    int NodeCount() const { return int(Nodes.size()); }
    // The pin of number n (from 1), or nullptr.
    TSchNode *Node(int n) const;

    void Addref() { ++RefCount; }
    // Gives back one reference. A definition never frees itself; its owner's
    // list does. A count that would fall below zero is logged, not obeyed.
    void Release();

    // One symbol block, each line beginning with indent I.
    void Write(QStringList &F, const QString &I) const;
    // Reads one symbol block whose opening line F has just read.
    void Read(TFileParser &F);
};

class TdrawLibrary {
public:
    TdrawLibrary() = default;
    TdrawLibrary(const TdrawLibrary &) = delete;
    TdrawLibrary &operator=(const TdrawLibrary &) = delete;

    int RefCount = 0;
    QString Filename;
    QDateTime Created;
    QDateTime Modified;
    int Version = 0;
    bool DataChanged = false;

    const QString &Name() const { return Fname; }
    void SetName(const QString &n);

    // Reads the whole file first and replaces the definitions only when it
    // read completely; raises ETrellinError naming the line otherwise.
    void LoadFromfile(const QString &FileName);
    // Raises ETrellinError when the file cannot be written; the old file then stays.
    void SaveTofile(const QString &FileName);

    // The definition whose name equals the given one ignoring case (the last
    // of several); nullptr when none.
    TLibItem *FindItem(const QString &name) const;
    TLibItem *GetItem(int index) const;
    // Replaces the entry below the count, else appends.
    void SetItem(int index, std::unique_ptr<TLibItem> item);
    TLibItem *AddItem(std::unique_ptr<TLibItem> item);
    TLibItem *Insert(int index, std::unique_ptr<TLibItem> item);
    std::unique_ptr<TLibItem> Extract(int index);
    void DeleteItem(int index);
    void clear() { FItems.clear(); }
    int ItemCount() const { return int(FItems.size()); }
    // Some definition has DataChanged set.
    bool Changed() const;

private:
    std::vector<std::unique_ptr<TLibItem>> FItems;
    QString Fname;
};

// The program's library. The file named at start-up is read at the first
// call, when a schematic, the palette or a dialog first needs a symbol: the
// first window shows none. When it cannot be read then, the library stays
// empty and the message goes to a message box and the Errors list.
TdrawLibrary &SymbolLibrary();
// Names the program's library file, read at the first SymbolLibrary() call.
// A file missing already leaves the library empty and returns the message
// for the user; an empty text means it is there.
QString SetSymbolLibraryFile(const QString &FileName);
// Loads the program's library from FileName now. When the file is missing or
// cannot be read the library is left empty and the message for the user is
// returned; an empty text means it loaded.
QString LoadSymbolLibrary(const QString &FileName);

#pragma once
// The program's undo design, shared by the chart controls, the diagram and,
// later, the planar editors: an owning list of records with a cursor, and
// begin/end marker records that group records into one step. Each editor
// derives its own record kinds from TUndo; an added or deleted item of a list
// takes the templates of ui/ListUndo.h.

#include <functional>
#include <memory>
#include <vector>

// What the buffer needs of the editor that owns it.
class TUndoOwner {
public:
    virtual ~TUndoOwner() = default;
    // Shows the editor's state again after an undo or redo.
    virtual void Repaint() = 0;
};

class TUndo {
public:
    virtual ~TUndo() = default;
    virtual void Undo() {}
    virtual void Redo() {}
    // True when the record holds or points at Item (compared by address
    // only). The buffer asks this before an editor frees something without
    // recording it, so that no record is left pointing at freed memory.
    virtual bool RefersTo(const void *Item) const
    {
        (void)Item;
        return false;
    }
};

class TBeginCompoundUndo final : public TUndo {
};

class TEndCompoundUndo final : public TUndo {
};

class TUndoBuffer {
public:
    explicit TUndoBuffer(TUndoOwner *Achart) : Fchart(Achart) {}
    ~TUndoBuffer();
    TUndoBuffer(const TUndoBuffer &) = delete;
    TUndoBuffer &operator=(const TUndoBuffer &) = delete;

    // Records a new step and discards the redo history. Returns the record,
    // or nullptr when it was refused (while InUndo); a refused record is
    // destroyed at once, freeing what it owns.
    TUndo *Add(std::unique_ptr<TUndo> AUndo);
    template <class R, class... Args> R *Record(Args &&...args)
    {
        return static_cast<R *>(Add(std::make_unique<R>(std::forward<Args>(args)...)));
    }

    void BeginCompound();
    void EndCompound();
    void Undo();
    void Redo();
    bool CanUndo() const { return FPtr >= 0 && !Frecords.empty(); }
    bool CanRedo() const { return FPtr < Count() - 1; }
    // Removes and frees the last record; the cursor does not move.
    void Delete();
    // Removes and frees the records from the end back to and including the
    // last begin marker.
    void DeleteCompound();
    TUndo *Current() const;

    int Count() const { return int(Frecords.size()); }
    int Ptr() const { return FPtr; }
    TUndo *Item(int Aindex) const { return Frecords.at(std::size_t(Aindex)).get(); }
    bool InUndo() const { return FInUndo; }

    // The editor is about to free Item without recording it: when a record
    // refers to it, the whole history is discarded, since it can no longer
    // be replayed.
    void ItemFreed(const void *Item);
    // Discards every record.
    void Clear();

    std::function<void(TUndoBuffer *Sender)> OnUndoChanged;
    // An undo takes back a whole compound group; cleared, every undo takes
    // back one record, a marker included. A redo always replays a group.
    bool GroupUndo = true;

private:
    // Destroys the records from Afrom on, newest first. They leave the list
    // before any of them is destroyed, so a destructor that calls back into
    // the editor sees a consistent buffer.
    void Truncate(int Afrom);

    TUndoOwner *Fchart;
    std::vector<std::unique_ptr<TUndo>> Frecords;
    int FPtr = -1;
    bool FInUndo = false;
};

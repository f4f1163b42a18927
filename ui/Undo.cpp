/*
 * Keeps a linear undo history in which FPtr is the index of the last applied record, or -1 when
 * nothing is left to undo. Undo walks down from FPtr and Redo walks up from it, while a new record
 * first discards those above it. Begin and end records bracket steps that are undone together when
 * GroupUndo is set.
 */
#include "ui/Undo.h"

#include <utility>

TUndoBuffer::~TUndoBuffer()
{
    Truncate(0);
}

void TUndoBuffer::Truncate(int Afrom)
{
    if (Afrom >= Count())
        return;
    // The records leave the list and FPtr is corrected before a destructor runs, so one that calls
    // back sees a consistent buffer. They go newest first: of five, Truncate(2) frees 4, 3, then
    // 2.
    std::vector<std::unique_ptr<TUndo>> gone;
    for (auto it = Frecords.begin() + Afrom; it != Frecords.end(); ++it)
        gone.push_back(std::move(*it));
    Frecords.resize(std::size_t(Afrom));
    if (FPtr > Count() - 1)
        FPtr = Count() - 1;
    while (!gone.empty())
        gone.pop_back();
}

TUndo *TUndoBuffer::Add(std::unique_ptr<TUndo> AUndo)
{
    // Refuses records while Undo or Redo runs; the one passed in is freed with its unique_ptr.
    if (FInUndo)
        return nullptr;
    Truncate(FPtr + 1);
    Frecords.push_back(std::move(AUndo));
    FPtr = Count() - 1;
    if (OnUndoChanged)
        OnUndoChanged(this);
    return Frecords.back().get();
}

void TUndoBuffer::BeginCompound()
{
    Record<TBeginCompoundUndo>();
}

void TUndoBuffer::EndCompound()
{
    const int n = Count();
    if (n > 0 && dynamic_cast<TBeginCompoundUndo *>(Frecords[n - 1].get())) {
        // An empty step leaves nothing behind.
        Frecords.pop_back();
        --FPtr;
    } else if (n > 1 && dynamic_cast<TBeginCompoundUndo *>(Frecords[n - 2].get())) {
        // A step of one record needs no brackets.
        Frecords.erase(Frecords.begin() + (n - 2));
        --FPtr;
    } else {
        Record<TEndCompoundUndo>();
    }
}

TUndo *TUndoBuffer::Current() const
{
    if (FPtr < 0 || Frecords.empty())
        return nullptr;
    return Frecords[std::size_t(FPtr)].get();
}

void TUndoBuffer::Undo()
{
    FInUndo = true;
    try {
        // Walking backwards, an end record opens a group and its begin record closes it: Begin, A,
        // B, End gives depths 1, 1, 1, 0.
        int depth = 0;
        while (TUndo *rec = Current()) {
            if (dynamic_cast<TEndCompoundUndo *>(rec))
                ++depth;
            else if (dynamic_cast<TBeginCompoundUndo *>(rec))
                --depth;
            rec->Undo();
            --FPtr;
            if (depth <= 0 || !GroupUndo)
                break;
        }
        if (OnUndoChanged)
            OnUndoChanged(this);
    } catch (...) {
        FInUndo = false;
        if (Fchart)
            Fchart->Repaint();
        throw;
    }
    FInUndo = false;
    if (Fchart)
        Fchart->Repaint();
}

void TUndoBuffer::Redo()
{
    if (!CanRedo())
        return;
    FInUndo = true;
    try {
        int depth = 0;
        do {
            ++FPtr;
            TUndo *rec = Frecords[std::size_t(FPtr)].get();
            if (dynamic_cast<TEndCompoundUndo *>(rec))
                --depth;
            else if (dynamic_cast<TBeginCompoundUndo *>(rec))
                ++depth;
            rec->Redo();
        } while (depth != 0 && FPtr < Count() - 1);
    } catch (...) {
        FInUndo = false;
        throw;
    }
    FInUndo = false;
    if (Fchart)
        Fchart->Repaint();
    if (OnUndoChanged)
        OnUndoChanged(this);
}

void TUndoBuffer::Delete()
{
    if (Frecords.empty())
        return;
    Truncate(Count() - 1);
}

void TUndoBuffer::DeleteCompound()
{
    // Cuts from the newest begin record to the end; without one the whole list goes.
    int k = Count() - 1;
    while (k >= 0 && !dynamic_cast<TBeginCompoundUndo *>(Frecords[std::size_t(k)].get()))
        --k;
    Truncate(k < 0 ? 0 : k);
    FPtr = Count() - 1;
}

void TUndoBuffer::ItemFreed(const void *Item)
{
    for (const auto &rec : Frecords) {
        if (rec->RefersTo(Item)) {
            // Clear empties the vector being iterated, so the return must follow at once.
            Clear();
            return;
        }
    }
}

void TUndoBuffer::Clear()
{
    Truncate(0);
    FPtr = -1;
    if (OnUndoChanged)
        OnUndoChanged(this);
}

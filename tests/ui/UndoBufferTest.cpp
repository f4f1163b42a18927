// The undo buffer on its own: cursor, compound brackets and their collapse
// rules, redo history, events and the replay guard.
#include "ui/Undo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Counts the repaints that the buffer asks of its owner.
struct Owner : TUndoOwner {
    int repaints = 0;
    void Repaint() override { ++repaints; }
};

// A record that logs its undo and redo into a shared journal.
struct LogUndo : TUndo {
    // Undoing a record named "a" adds "ua" to the journal and redoing it adds "ra", so the journal
    // shows both which records ran and in what order.
    LogUndo(std::vector<std::string> &j, std::string n) : journal(j), name(std::move(n)) {}
    void Undo() override { journal.push_back("u" + name); }
    void Redo() override { journal.push_back("r" + name); }
    std::vector<std::string> &journal;
    std::string name;
};

// Fails in the middle of an undo, to show what the buffer still does when the exception passes
// through it.
struct ThrowUndo : TUndo {
    void Undo() override { throw std::runtime_error("boom"); }
};

class UndoBufferTest : public ::testing::Test {
protected:
    // Record builds the record in the buffer from these arguments.
    void Edit(const std::string &n) { buf.Record<LogUndo>(journal, n); }
    Owner owner;
    TUndoBuffer buf{&owner};
    std::vector<std::string> journal;
};
} // namespace

TEST_F(UndoBufferTest, PlainRecordsUndoAndRedoOneAtATime)
{
    Edit("a");
    Edit("b");
    EXPECT_TRUE(buf.CanUndo());
    EXPECT_FALSE(buf.CanRedo());
    buf.Undo();
    buf.Undo();
    EXPECT_FALSE(buf.CanUndo());
    buf.Redo();
    EXPECT_EQ(journal, (std::vector<std::string>{"ub", "ua", "ra"}));
    // Ptr is the index of the record that the next Undo takes. After two undos and one redo it
    // stands on "a", at 0, while "b" is still there to be redone.
    EXPECT_EQ(buf.Ptr(), 0);
}

TEST_F(UndoBufferTest, EmptyCompoundLeavesRecordsButDropsRedoHistory)
{
    Edit("a");
    Edit("b");
    buf.Undo();
    ASSERT_TRUE(buf.CanRedo());
    // Opening a compound already counts as a new edit and drops the undone "b". Closing it with
    // nothing inside removes the bracket again, which leaves "a" alone.
    buf.BeginCompound();
    buf.EndCompound();
    EXPECT_EQ(buf.Count(), 1);
    EXPECT_EQ(buf.Ptr(), 0);
    EXPECT_FALSE(buf.CanRedo());
}

TEST_F(UndoBufferTest, CompoundOfOneRecordBecomesAPlainRecord)
{
    buf.BeginCompound();
    Edit("a");
    buf.EndCompound();
    ASSERT_EQ(buf.Count(), 1);
    // The brackets around a single record are taken out, so the first item is the LogUndo itself
    // and not an opening bracket.
    EXPECT_NE(dynamic_cast<LogUndo *>(buf.Item(0)), nullptr);
    buf.Undo();
    EXPECT_FALSE(buf.CanUndo());
}

TEST_F(UndoBufferTest, CompoundAndNestedCompoundUndoAndRedoAsOneStep)
{
    Edit("x");
    buf.BeginCompound();
    Edit("a");
    buf.BeginCompound();
    Edit("b");
    Edit("c");
    buf.EndCompound();
    buf.EndCompound();
    // One call undoes everything inside the outer brackets, the inner pair included, last record
    // first. It stops before "x", which stays at index 0.
    buf.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"uc", "ub", "ua"}));
    EXPECT_EQ(buf.Ptr(), 0);
    journal.clear();
    buf.Redo();
    EXPECT_EQ(journal, (std::vector<std::string>{"ra", "rb", "rc"}));
    EXPECT_FALSE(buf.CanRedo());
}

TEST_F(UndoBufferTest, NewEditAfterUndoDiscardsRedoHistory)
{
    Edit("a");
    Edit("b");
    Edit("c");
    buf.Undo();
    buf.Undo();
    // Two undos leave the cursor on "a", so "d" takes the place of "b" and "c" and the count is 2.
    Edit("d");
    EXPECT_FALSE(buf.CanRedo());
    EXPECT_EQ(buf.Count(), 2);
}

TEST_F(UndoBufferTest, EventsAndRepaints)
{
    int events = 0;
    buf.OnUndoChanged = [&](TUndoBuffer *s) {
        EXPECT_EQ(s, &buf);
        ++events;
    };
    buf.Undo(); // empty: repaints and notifies
    EXPECT_EQ(owner.repaints, 1);
    EXPECT_EQ(events, 1);
    buf.Redo(); // nothing to redo: neither
    EXPECT_EQ(owner.repaints, 1);
    EXPECT_EQ(events, 1);
    Edit("a");
    EXPECT_EQ(events, 2);
}

TEST_F(UndoBufferTest, NothingIsRecordedWhileReplaying)
{
    // Tries to record from inside its own undo. The pointer starts at a dummy value that is never
    // dereferenced, so a null afterwards proves that Undo ran and that Record refused.
    struct Reentrant : TUndo {
        explicit Reentrant(TUndoBuffer &b) : buf(b) {}
        void Undo() override { taken = buf.Record<TBeginCompoundUndo>(); }
        TUndoBuffer &buf;
        TUndo *taken = reinterpret_cast<TUndo *>(1);
    };
    // The buffer owns the record. It may be read after the undo because an undone record is kept
    // for redo.
    auto *r = buf.Record<Reentrant>(buf);
    buf.Undo();
    EXPECT_EQ(r->taken, nullptr);
    EXPECT_EQ(buf.Count(), 1);
}

TEST_F(UndoBufferTest, FailingUndoStillRepaintsAndClearsTheGuard)
{
    int events = 0;
    buf.OnUndoChanged = [&](TUndoBuffer *) { ++events; };
    buf.Record<ThrowUndo>();
    // Recording has raised an event of its own, so the count starts again before the undo under
    // test.
    events = 0;
    // The exception reaches the caller after the guard is cleared and the owner repainted, but the
    // change event is skipped.
    EXPECT_THROW(buf.Undo(), std::runtime_error);
    EXPECT_FALSE(buf.InUndo());
    EXPECT_EQ(owner.repaints, 1);
    EXPECT_EQ(events, 0);
}

TEST_F(UndoBufferTest, EndWithoutBeginUndoesBackToTheFirstRecord)
{
    Edit("a");
    Edit("b");
    buf.EndCompound();
    // With no opening bracket to stop at, one Undo runs back through both records to the start of
    // the list.
    buf.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"ub", "ua"}));
    EXPECT_FALSE(buf.CanUndo());
}

TEST_F(UndoBufferTest, DeleteKeepsTheCursorInsideTheList)
{
    Edit("a");
    Edit("b");
    buf.Delete();
    EXPECT_EQ(buf.Count(), 1);
    EXPECT_EQ(buf.Ptr(), 0);
    buf.BeginCompound();
    Edit("c");
    Edit("d");
    // The compound is still open here. Its opening bracket goes together with "c" and "d", so the
    // cursor is back on the one record left.
    buf.DeleteCompound();
    EXPECT_EQ(buf.Count(), 1);
    EXPECT_EQ(buf.Ptr(), 0);
}
